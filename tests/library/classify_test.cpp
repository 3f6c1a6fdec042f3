/*
 * Tests how classify_path sorts real files, folders and symlinks made in a temporary folder, and
 * checks the ids and titles that manga_id and manga_title derive from path text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>

#include "common/test_env.hpp"
#include "library/classify.hpp"
#include "library/manga_identity.hpp"
#include "support/siphash.hpp"

namespace {

namespace fs = std::filesystem;

enum class Kind { Folder, Archive, Pdf, Unsupported };

// A missing source counts as unsupported; a source that is neither a folder nor an archive counts
// as a PDF.
Kind kind_of(const std::optional<fg::MangaSource>& s) {
  if (!s) return Kind::Unsupported;
  return s->is_folder() ? Kind::Folder : (s->is_archive() ? Kind::Archive : Kind::Pdf);
}

// The cases expect extensions to match regardless of case. A folder named x.cbz is still a folder,
// and a symlink to a folder is a folder. The link alias.pdf points at an archive yet counts as a
// PDF. A dotfile, a name with no extension, a missing path and a device all count as unsupported.
TEST(Classify, PathKinds) {
  const auto dir = fgtest::temp_dir("classify");
  for (const char* name : {"BOOK.CBZ", "x.Pdf", "y.rar", "scan.tiff", ".cbz", "noext"})
    std::ofstream(dir / name) << "not really";
  fs::create_directory(dir / "x.cbz");
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  fs::create_symlink(dir / "BOOK.CBZ", dir / "alias.pdf");  // kind from the link's own name

  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {
      {"BOOK.CBZ", Kind::Archive}, {"x.Pdf", Kind::Pdf},          {"y.rar", Kind::Archive},
      {"scan.tiff", Kind::Unsupported}, {".cbz", Kind::Unsupported}, {"noext", Kind::Unsupported},
      {"x.cbz", Kind::Folder},     {"link", Kind::Folder},        {"alias.pdf", Kind::Pdf},
      {"missing.cbz", Kind::Unsupported},
  };
  for (const auto& c : cases) {
    const auto result = fg::classify_path(dir / c.name);
    EXPECT_EQ(kind_of(result), c.kind) << c.name;
    if (result) EXPECT_EQ(result->path(), dir / c.name);  // kept exactly as given
  }
  EXPECT_EQ(kind_of(fg::classify_path("/dev/null")), Kind::Unsupported);
}

TEST(MangaIdentity, IdIsSipHashOfTheTextAndFF) {
  // An independent check of the id from the hash function.
  const fs::path p = "/m/第2話";
  // The expected id is SipHash-1-3 of the path bytes followed by one 0xFF byte, printed as 16
  // zero-padded lower-case hex digits.
  const auto hash = fg::siphash13(std::string(p.native()) + '\xFF');
  char expected[17];
  std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(hash));
  EXPECT_EQ(fg::manga_id(p), expected);

  // Always 16 lower-case hex digits; stable; path text decides (no resolving).
  std::set<std::string> seen;
  bool saw_leading_zero = false;
  // All 2000 distinct paths must give distinct, well-formed ids.
  for (int i = 0; i < 2000; ++i) {
    const auto id = fg::manga_id("/library/Ch " + std::to_string(i));
    ASSERT_EQ(id.size(), 16u);
    ASSERT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    saw_leading_zero |= id[0] == '0';
    seen.insert(id);
  }
  EXPECT_TRUE(saw_leading_zero);  // 1 in 16 ids are below 2^60
  EXPECT_EQ(seen.size(), 2000u);
  EXPECT_EQ(fg::manga_id("/m/a"), fg::manga_id("/m/a"));
  EXPECT_NE(fg::manga_id("/m/a"), fg::manga_id("/m/./a"));
  // Bad bytes hash as U+FFFD.
  EXPECT_EQ(fg::manga_id("/m/\xFF"), fg::manga_id("/m/\xEF\xBF\xBD"));
}

TEST(MangaIdentity, Titles) {
  struct Case {
    const char* path;
    const char* title;
  };
  // The expected titles drop only the last extension, so "Vol. 2" gives "Vol" and "a.b.pdf" gives
  // "a.b". A trailing slash is ignored. The root, ".", ".." and a name that is not valid UTF-8 all
  // give "Untitled".
  const Case cases[] = {
      {"/m/Vol. 2", "Vol"},          {"/m/.manga", ".manga"},      {"/m/book.cbz", "book"},
      {"/m/a.b.pdf", "a.b"},         {"/m/第2話/", "第2話"},        {"/", "Untitled"},
      {".", "Untitled"},             {"/m/..", "Untitled"},        {"/m/\xFF.cbz", "Untitled"},
      {"relative/Ch 10", "Ch 10"},
  };
  for (const auto& c : cases) EXPECT_EQ(fg::manga_title(c.path), c.title) << c.path;
}

}  // namespace
