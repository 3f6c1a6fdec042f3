/*
 * Table tests for the path-text helpers: splitting into components, stem and extension, UTF-8
 * checks and lossy repair, natural ordering of names and paths, image and archive extensions, and
 * the common parent directory. Results are copied into std::string or fs::path before comparison.
 * Each ordering case runs with its arguments swapped as well, so the sign must flip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace {

namespace fs = std::filesystem;

// Reduces a three-way result to -1, 0 or 1, so a table entry can give the expected order as a
// plain int and negate it for the swapped call.
int sign(std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); }

// Collects components as owned strings. Per the cases, repeated and trailing slashes add no empty
// pieces, a leading slash is its own "/" component, and "." and ".." are kept rather than
// resolved.
std::vector<std::string> components(const char* p) {
  std::vector<std::string> out;
  for (auto c : fg::path_components(p)) out.emplace_back(c);
  return out;
}

TEST(PathText, Components) {
  using V = std::vector<std::string>;
  EXPECT_EQ(components("/m//a/"), (V{"/", "m", "a"}));
  EXPECT_EQ(components("./a/./b"), (V{".", "a", "b"}));
  EXPECT_EQ(components("a/../b"), (V{"a", "..", "b"}));
  EXPECT_EQ(components("/"), (V{"/"}));
  EXPECT_EQ(components(""), V{});
}

TEST(PathText, NameStemAndExtension) {
  struct Case {
    const char* path;
    std::optional<std::string> stem;
    std::optional<std::string> ext;
  };
  // Only the last dot splits the name, so "a.tar.gz" gives "a.tar" and "gz". A name whose only dot
  // is its first character has no extension, and ".." or "/" has neither part. Case and spaces
  // after the dot are kept.
  const Case cases[] = {
      {"/m/page.PNG", "page", "PNG"},
      {"/m/.png", ".png", std::nullopt},        // only dot is the first character
      {"/m/..png", ".", "png"},
      {"/m/a.tar.gz", "a.tar", "gz"},
      {"/m/Vol. 2", "Vol", " 2"},
      {"/m/noext", "noext", std::nullopt},
      {"/m/dir/", "dir", std::nullopt},          // trailing slash adds nothing
      {"/m/..", std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt},
      {".", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto stem = fg::path_file_stem(c.path);
    auto ext = fg::path_extension(c.path);
    // An absent result maps to nullopt and a present one to an owned string, so it compares
    // directly with the table.
    EXPECT_EQ(stem ? std::optional<std::string>(*stem) : std::nullopt, c.stem) << c.path;
    EXPECT_EQ(ext ? std::optional<std::string>(*ext) : std::nullopt, c.ext) << c.path;
  }
}

TEST(PathText, Utf8ValidityAndLossyText) {
  EXPECT_TRUE(fg::is_valid_utf8("第2話 \xEF\xBF\xBD"));
  EXPECT_FALSE(fg::is_valid_utf8("a\xFF"));
  EXPECT_FALSE(fg::is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(fg::is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(fg::is_valid_utf8("\xE3\x81"));      // truncated
  // One U+FFFD per maximal ill-formed subsequence.
  EXPECT_EQ(fg::utf8_lossy("a\xE3\x81" "b"), "a\xEF\xBF\xBD" "b");
  // Each lone invalid byte is its own ill-formed subsequence and gets its own replacement, while a
  // well-started but truncated sequence gets only one.
  EXPECT_EQ(fg::utf8_lossy("\xFF\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(fg::utf8_lossy("\xF0\x9F\x98"), "\xEF\xBF\xBD");
  // The surrogate prefix cannot begin any valid sequence, so each of its three bytes is replaced
  // separately.
  EXPECT_EQ(fg::utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // path_display applies the same lossy repair to a path's native bytes.
  EXPECT_EQ(fg::path_display(fs::path("/m/x\xFF.jpg")), "/m/x\xEF\xBF\xBD.jpg");
}

TEST(NaturalOrder, NameTable) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Digit runs compare by value, so "007" equals "7" and "page2" comes before "page10". ASCII
  // letters compare case-insensitively and non-ASCII letters are not folded. Per the table, digits
  // and "_" sort before letters, and a string that is a prefix of another sorts first.
  const Case cases[] = {
      {"page2", "page10", -1},
      {"Page3", "page3", 0},
      {"007", "7", 0},
      {"a", "a1", -1},
      {"x9y", "x10a", -1},
      {"_a", "a", -1},
      {"_", "A", -1},
      {"Z_", "z", 1},
      {"\xC3\x89", "e", 1},  // É is not folded
      {"\xC3\x89", "\xC3\xA9", -1},
      {"1", "a", -1},
      {"", "", 0},
      {"", "a", -1},
      {"第2話", "第10話", -1},
      {"Ch 10", "ch 9", 1},
      // Runs beyond 2^64 - 1 saturate and compare equal.
      {"1234567890123456789012345", "1234567890123456789012399", 0},
      {"18446744073709551615", "18446744073709551616", 0},
      {"18446744073709551614", "18446744073709551615", -1},
  };
  // An entry of 0 also requires equality when the arguments are swapped.
  for (const auto& c : cases) {
    EXPECT_EQ(sign(fg::natural_cmp(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(fg::natural_cmp(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(NaturalOrder, PathTable) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Paths compare component by component in natural order, ignoring doubled and trailing slashes,
  // and a path that is a prefix of another sorts first. Invalid bytes compare as if they were
  // already replaced with U+FFFD, so the last case is decided only by "a" against "b".
  const Case cases[] = {
      {"/m/ch2/p1.jpg", "/m/ch10/p1.jpg", -1},
      {"/m/a", "/m/a/b", -1},
      {"/m//a", "/m/a", 0},
      {"/m/a/", "/m/a", 0},
      {"/m/sub/3.png", "/m/10.jpg", 1},  // "sub" against "10.jpg": digit first
      {"rel", "/abs", 1},                // "r" against "/"
      {"/m/x\xFF", "/m/x\xEF\xBF\xBD", 0},
      {"/m/x\xFF" "a", "/m/x\xEF\xBF\xBD" "b", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(fg::compare_paths_natural(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(fg::compare_paths_natural(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(NaturalOrder, StableSortKeepsEqualNamesInListedOrder) {
  // "B.jpg" and "b.jpg" compare equal, so only stable_sort guarantees that they keep their input
  // order. "2.jpg" before "10.jpg" shows numeric ordering.
  std::vector<fs::path> paths = {"/m/B.jpg", "/m/10.jpg", "/m/b.jpg", "/m/2.jpg"};
  std::stable_sort(paths.begin(), paths.end(),
                   [](const fs::path& a, const fs::path& b) { return fg::compare_paths_natural(a, b) < 0; });
  EXPECT_EQ(paths, (std::vector<fs::path>{"/m/2.jpg", "/m/10.jpg", "/m/B.jpg", "/m/b.jpg"}));
}

TEST(Extensions, Table) {
  struct Case {
    const char* ext;
    bool image;
    bool archive;
  };
  // Extensions are given without a dot and matched case-insensitively. Of the names listed, jpg,
  // jpeg, png, webp and avif are images and cbz, zip, cbr and rar are archives. An empty extension
  // or one with invalid UTF-8 is neither.
  const Case cases[] = {
      {"jpg", true, false}, {"JPG", true, false},  {"Jpeg", true, false}, {"png", true, false},
      {"webp", true, false}, {"AVIF", true, false}, {"gif", false, false}, {"bmp", false, false},
      {"tif", false, false}, {"cbz", false, true},  {"ZIP", false, true},  {"cbr", false, true},
      {"Rar", false, true},  {"pdf", false, false}, {"", false, false},    {"jp\xFF", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fg::is_image_extension(c.ext), c.image) << c.ext;
    EXPECT_EQ(fg::is_archive_extension(c.ext), c.archive) << c.ext;
  }
  // is_rar_extension takes a whole path. "/m/.rar" has stem ".rar" and no extension, so it does
  // not count.
  EXPECT_TRUE(fg::is_rar_extension("/m/x.CBR"));
  EXPECT_TRUE(fg::is_rar_extension("/m/x.rar"));
  EXPECT_FALSE(fg::is_rar_extension("/m/x.cbz"));
  EXPECT_FALSE(fg::is_rar_extension("/m/.rar"));
}

TEST(CommonParentDir, Table) {
  using P = std::vector<fs::path>;
  using R = std::optional<fs::path>;
  struct Case {
    P paths;
    R expected;
  };
  // The result is the deepest directory, compared by whole components, that holds every file. A
  // single file gives its own parent, and two relative paths with nothing in common give an empty
  // path. No paths, only "/", or a mix of absolute and relative paths give nullopt.
  const Case cases[] = {
      {{"/m/c1/1.jpg", "/m/c1/sub/2.jpg"}, fs::path("/m/c1")},
      {{"/m/c1/1.jpg", "/m/c2/1.jpg"}, fs::path("/m")},
      {{"/m/c1/1.jpg"}, fs::path("/m/c1")},
      {{"/m/ab/1.jpg", "/m/a/1.jpg"}, fs::path("/m")},  // whole components only
      {{"/a/1.jpg", "/b/1.jpg"}, fs::path("/")},
      {{"a/1.jpg", "b/1.jpg"}, fs::path("")},
      {{}, std::nullopt},
      {{"/"}, std::nullopt},
      {{"/x.jpg", "rel/y.jpg"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fg::common_parent_dir(c.paths), c.expected);
}

}  // namespace
