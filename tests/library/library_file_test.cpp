/*
 * Tests the library's JSON form and the file that holds it: the exact output text, the looser
 * forms the reader accepts, the malformed forms it refuses, and how load_library and save_library
 * behave on disk. The file tests run in a fresh temporary folder with sub-folders a, b and c, so
 * entries have sources that exist, because load_library drops entries whose source is gone. Each
 * save carries an order value from next_save_order, and the file keeps the snapshot with the
 * latest value, whatever order the saves finish in. A failed save or an unreadable file must leave
 * the earlier data in place.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "common/test_env.hpp"
#include "library/library_file.hpp"
#include "support/atomic_file.hpp"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a missing file gives an empty string because the stream
// simply fails.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The names are sorted so that two listings of the same folder compare equal whatever order the
// directory iteration gives.
std::vector<std::string> folder_names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The title mixes non-ASCII text, a quote, a backslash, a tab and a control byte to exercise
// escaping. Chapter c is an archive chapter with no pages, and d is a folder chapter with one page
// and progress 4.
fg::Manga sample(const fs::path& folder) {
  fg::Manga m;
  m.id = "0123456789abcdef";
  m.title = "第2話 \"q\"\\\t\x01";
  m.source = fg::MangaSource::folder(folder);
  m.total_pages = 3;
  m.last_read_page = 1;
  fg::Chapter c{"Ch 1", {}, 0, folder / "a.cbz", std::nullopt};
  fg::Chapter d{"Ch 2", {folder / "p1.jpg"}, 4, std::nullopt, std::nullopt};
  m.chapters = std::vector<fg::Chapter>{c, d};
  m.last_read_chapter = 0;
  return m;
}

TEST(LibraryJson, WritesTheExactForm) {
  // An empty library is written as "[]" with no line breaks.
  EXPECT_EQ(fg::library_to_json({}).value(), "[]");
  const std::string expected = R"([
  {
    "id": "0123456789abcdef",
    "title": "第2話 \"q\"\\\t\u0001",
    "source": {
      "Folder": "/m/x"
    },
    "total_pages": 3,
    "last_read_page": 1,
    "chapters": [
      {
        "name": "Ch 1",
        "pages": [],
        "last_read_page": 0,
        "archive_source": "/m/x/a.cbz",
        "pdf_source": null
      },
      {
        "name": "Ch 2",
        "pages": [
          "/m/x/p1.jpg"
        ],
        "last_read_page": 4,
        "archive_source": null,
        "pdf_source": null
      }
    ],
    "cover_path": null,
    "last_read_chapter": 0
  }
])";
  EXPECT_EQ(fg::library_to_json({sample("/m/x")}).value(), expected);
  // Reading the exact text back gives the same value, so the writer and the reader agree.
  EXPECT_EQ(fg::library_from_json(expected).value(), std::vector<fg::Manga>{sample("/m/x")});
}

TEST(LibraryJson, AcceptedForms) {
  // Only id, title, source and total_pages are required; the other fields take the defaults that
  // want below also has.
  const std::string minimal = R"({"id":"i","title":"t","source":{"Pdf":"/p.pdf"},"total_pages":2})";
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"object with only required keys", "[" + minimal + "]"},
      {"surrounding whitespace", " \t\r\n[ " + minimal + " ]\n"},
      {"keys in any order, unknown keys skipped",
       R"([{"total_pages":2,"extra":{"a":[1,2.5,null]},"source":{"Pdf":"/p.pdf"},"title":"t","id":"i"}])"},
      {"nulls for the optional fields",
       R"([{"id":"i","title":"t","source":{"Pdf":"/p.pdf"},"total_pages":2,"chapters":null,"cover_path":null,"last_read_chapter":null}])"},
      {"array form with four values", R"([["i","t",{"Pdf":"/p.pdf"},2]])"},
      {"array form with trailing nulls", R"([["i","t",{"Pdf":"/p.pdf"},2,0,null,null,null]])"},
  };
  fg::Manga want;
  want.id = "i";
  want.title = "t";
  want.source = fg::MangaSource::pdf("/p.pdf");
  want.total_pages = 2;
  // Every case must load to the same single entry as want; the array form lists the fields by
  // position in the same order as the object keys.
  for (const auto& c : cases) {
    auto loaded = fg::library_from_json(c.text);
    ASSERT_TRUE(loaded.has_value()) << c.label << ": " << loaded.error();
    EXPECT_EQ(*loaded, std::vector<fg::Manga>{want}) << c.label;
  }

  // The largest 64-bit value is accepted. A chapter may be a two-item array of name and pages, or
  // an object with keys in any order and missing keys taking their defaults.
  auto chapters = fg::library_from_json(
      R"([{"id":"i","title":"t","source":{"Folder":"/f"},"total_pages":18446744073709551615,
           "chapters":[["c",["/f/1.jpg"]],{"pages":[],"name":"d","pdf_source":"/f/d.pdf","last_read_page":3}],
           "last_read_chapter":1}])");
  ASSERT_TRUE(chapters.has_value()) << chapters.error();
  const auto& m = chapters->front();
  EXPECT_EQ(m.total_pages, 18446744073709551615ULL);
  ASSERT_EQ(m.chapters->size(), 2u);
  // Fields left out of the short array form take the Chapter defaults.
  EXPECT_EQ((*m.chapters)[0], (fg::Chapter{"c", {"/f/1.jpg"}}));
  EXPECT_EQ((*m.chapters)[1], (fg::Chapter{"d", {}, 3, std::nullopt, fs::path("/f/d.pdf")}));
  EXPECT_EQ(m.last_read_chapter, 1u);
}

TEST(LibraryJson, RejectedForms) {
  const std::string head = R"("id":"i","title":"t")";
  // Wraps the given fields, after the fixed id and title, into a library of one entry.
  auto entry = [&](const std::string& rest) { return "[{" + head + "," + rest + "}]"; };
  const std::string src = R"("source":{"Folder":"/f"})";
  struct Case {
    const char* label;
    std::string text;
  };
  // Covers errors in the whole text, source variant errors, number errors, duplicate keys, wrong
  // shapes for chapters, and array forms outside four to eight values. A bad later entry rejects
  // the whole text, not just that entry.
  const Case cases[] = {
      {"text after the array", "[] x"},
      {"second closing bracket", "[]]"},
      {"top-level object", "{}"},
      {"empty text", ""},
      {"bare variant name as source", entry(R"("source":"Folder","total_pages":1)")},
      {"two variants in source", entry(R"("source":{"Folder":"/a","Pdf":"/b"},"total_pages":1)")},
      {"unknown variant", entry(R"("source":{"Book":"/a"},"total_pages":1)")},
      {"source path not a string", entry(R"("source":{"Folder":5},"total_pages":1)")},
      {"missing total_pages", entry(src)},
      {"null last_read_page", entry(src + R"(,"total_pages":1,"last_read_page":null)")},
      {"fraction", entry(src + R"(,"total_pages":1.0)")},
      {"negative", entry(src + R"(,"total_pages":-1)")},
      {"number as string", entry(src + R"(,"total_pages":"5")")},
      {"beyond 64 bits", entry(src + R"(,"total_pages":18446744073709551616)")},
      {"duplicate key", entry(src + R"(,"total_pages":1,"total_pages":1)")},
      {"chapters not a list", entry(src + R"(,"total_pages":1,"chapters":{})")},
      {"chapter without pages", entry(src + R"(,"total_pages":1,"chapters":[{"name":"c"}])")},
      {"chapter array of six", entry(src + R"(,"total_pages":1,"chapters":[["c",[],0,null,null,null]])")},
      {"chapter duplicate key", entry(src + R"(,"total_pages":1,"chapters":[{"name":"c","pages":[],"name":"d"}])")},
      {"array form of three", R"([["i","t",{"Folder":"/f"}]])"},
      {"array form of nine", R"([["i","t",{"Folder":"/f"},1,0,null,null,null,null]])"},
      {"one good entry then one without title",
       "[{" + head + "," + src + R"(,"total_pages":1},{"id":"j",)" + src + R"(,"total_pages":1}])"},
  };
  // Each case only needs some non-empty error text; the wording is not pinned.
  for (const auto& c : cases) {
    auto loaded = fg::library_from_json(c.text);
    EXPECT_FALSE(loaded.has_value()) << c.label;
    // The guard keeps error() from being called on a result that loaded by mistake.
    if (!loaded) {
      EXPECT_FALSE(loaded.error().empty()) << c.label;
    }
  }
}

class LibraryFile : public testing::Test {
 protected:
  // Each test gets its own folder, and a, b and c exist so that entries pointing at them pass the
  // source check in load_library.
  void SetUp() override {
    dir = fgtest::temp_dir("lib");
    file = dir / "library.json";
    for (const char* name : {"a", "b", "c"}) fs::create_directory(dir / name);
  }
  fg::Manga entry(const char* name) {
    fg::Manga m;
    m.id = name;
    m.title = name;
    m.source = fg::MangaSource::folder(dir / name);
    m.total_pages = 1;
    return m;
  }
  fs::path dir, file;
};

TEST_F(LibraryFile, MissingFileIsAnEmptyLibraryAndPathIsInProgramFolder) {
  // A missing file loads as an empty library, not as an error.
  EXPECT_TRUE(fg::load_library(file).value().empty());
  // The default path sits under the test home at .local/share/farrowglint.
  EXPECT_EQ(fg::library_path(), fgtest::home() / ".local/share/farrowglint/library.json");
  write_text(file, "[]\n");
  EXPECT_TRUE(fg::load_library(file).value().empty());
  // Text after the array makes the load fail, as in RejectedForms.
  write_text(file, "[]\nx");
  EXPECT_FALSE(fg::load_library(file).has_value());
}

TEST_F(LibraryFile, RoundTripsToAnIdenticalFile) {
  auto m = entry("a");
  m.chapters = std::vector<fg::Chapter>{{"第2話", {dir / "a/1.jpg"}, 2, std::nullopt, std::nullopt}};
  m.cover_path = dir / "a/cover.jpg";
  ASSERT_TRUE(fg::save_library(file, {m, entry("b")}, fg::next_save_order()).has_value());
  const auto first = read_text(file);
  auto loaded = fg::load_library(file);
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(*loaded, (std::vector<fg::Manga>{m, entry("b")}));
  // Saving what was loaded must give byte-identical text, so nothing is lost or reordered between
  // the two forms.
  ASSERT_TRUE(fg::save_library(file, *loaded, fg::next_save_order()).has_value());
  EXPECT_EQ(read_text(file), first);
}

TEST_F(LibraryFile, EntriesWhoseSourceVanishedAreDroppedInOrder) {
  // A link to c lets the test check that an entry whose link now points nowhere is dropped too.
  fs::create_directory_symlink(dir / "c", dir / "via-link");
  auto linked = entry("c");
  linked.id = "l";
  linked.source = fg::MangaSource::folder(dir / "via-link");
  ASSERT_TRUE(fg::save_library(file, {entry("a"), entry("b"), entry("c"), linked}, fg::next_save_order()));
  fs::remove(dir / "b");
  fs::remove(dir / "c");  // the link now dangles
  // b and c are gone and the link dangles, so only a stays, in its saved place.
  auto loaded = fg::load_library(file).value();
  EXPECT_EQ(loaded, std::vector<fg::Manga>{entry("a")});
  ASSERT_TRUE(fg::save_library(file, loaded, fg::next_save_order()));
  // The drop happens only in memory at load; the next save then writes just a.
  EXPECT_EQ(fg::library_from_json(read_text(file)).value(), std::vector<fg::Manga>{entry("a")});
}

TEST_F(LibraryFile, UnreadableFileIsSetAsideBeforeTheNextSave) {
  write_text(file, "[{\"broken\"");
  EXPECT_FALSE(fg::load_library(file).has_value());
  EXPECT_EQ(read_text(file), "[{\"broken\"");  // loading leaves it alone
  // The broken file is set aside under a name starting with library.json.bad- as part of this
  // save.
  ASSERT_TRUE(fg::save_library(file, {entry("a")}, fg::next_save_order()));
  EXPECT_EQ(fg::load_library(file).value(), std::vector<fg::Manga>{entry("a")});
  int set_aside = 0;
  for (const auto& name : folder_names(dir)) {
    if (name.starts_with("library.json.bad-")) {
      ++set_aside;
      EXPECT_EQ(read_text(dir / name), "[{\"broken\"");
    }
  }
  // Exactly one copy is set aside, and it keeps the broken text unchanged.
  EXPECT_EQ(set_aside, 1);
}

TEST_F(LibraryFile, FailedSavesKeepTheOldFileWhole) {
  ASSERT_TRUE(fg::save_library(file, {entry("a")}, fg::next_save_order()));
  const auto before = read_text(file);
  const auto names_before = folder_names(dir);

  // A path that is not text fails before anything is written.
  auto bad = entry("b");
  // 0xFF is not valid UTF-8, so this path cannot be written as JSON text.
  bad.cover_path = dir / "b/\xFF.jpg";
  EXPECT_FALSE(fg::save_library(file, {entry("a"), bad}, fg::next_save_order()).has_value());
  EXPECT_EQ(read_text(file), before);

  // A write that fails half-way (file size limit below the new text's size).
  std::vector<fg::Manga> many(200, entry("c"));
  // With 200 entries the new text is far larger than the lowered soft limit of before.size() + 16
  // bytes. SIGXFSZ is ignored, so a write past the limit returns an error instead of killing the
  // process. Both the limit and the signal handler are restored before any check.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = before.size() + 16;
  setrlimit(RLIMIT_FSIZE, &small);
  auto result = fg::save_library(file, many, fg::next_save_order());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(read_text(file), before);
  EXPECT_EQ(folder_names(dir), names_before);  // no temporary file left behind
}

TEST_F(LibraryFile, TheLatestRequestedSnapshotWins) {
  const auto earlier = fg::next_save_order();
  const auto later = fg::next_save_order();
  ASSERT_TRUE(fg::save_library(file, {entry("b")}, later));
  // A save whose order value is older than one already done leaves the newer snapshot in place,
  // even though it runs later.
  ASSERT_TRUE(fg::save_library(file, {entry("a")}, earlier));  // finishes last, asked first
  EXPECT_EQ(fg::load_library(file).value(), std::vector<fg::Manga>{entry("b")});
}

}  // namespace
