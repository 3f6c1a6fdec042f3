/*
 * Exercises fg::scan_manga_path on folders, archives and PDFs built on disk under fgtest temporary
 * folders. It checks how pages are ordered, when sub-folders or chapter files become chapters, how
 * the cover file and cover page are picked, and which inputs make the scan fail. Small helpers
 * create image stubs, zip archives and PDFs, and scan_ok and scan_error unwrap the result so each
 * test reads as one call plus its checks. Every stub image holds the same text, so the tests tell
 * pages apart only by their names and extensions.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>

#include "common/test_env.hpp"
#include "library/import_scan.hpp"
#include "library/manga_identity.hpp"
#include "manga/fixtures/rar_writer.hpp"
#include "manga/pdf_test_maker.hpp"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

// Creates the parent folders first, so nested paths such as "Ch 1/deeper/3.jpg" can be made in one
// call.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "image bytes";
}

// Builds a zip in which each named entry holds one byte, because only the entry names matter to
// these tests. ZIP_TRUNCATE replaces any earlier file at the path. A failed ASSERT here returns
// only from this void helper, so the calling test goes on and fails later on its own checks.
void write_zip(const fs::path& p, const std::vector<std::string>& names) {
  fs::create_directories(p.parent_path());
  int err = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& name : names) {
    // The last argument 0 tells libzip not to free the buffer; the string literal lives for the
    // whole program, so it is still there when zip_close writes the entries.
    zip_source_t* s = zip_source_buffer(z, "x", 1, 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Only the page count matters to callers, so each page is a default-built spec.
void write_pdf(const fs::path& p, int pages) {
  std::ofstream(p, std::ios::binary) << fgtest::make_pdf(std::vector<fgtest::PdfPageSpec>(pages));
}

// A failed scan records a non-fatal failure with the error text, and a default ScannedManga is
// still returned so the later checks run against empty data instead of throwing.
fg::ScannedManga scan_ok(const fg::MangaSource& source) {
  auto r = fg::scan_manga_path(source);
  EXPECT_TRUE(r.has_value()) << r.error();
  return r.value_or(fg::ScannedManga{});
}

// The fixed marker "<success>" lets tests compare error text with EXPECT_EQ and assert a failure
// with EXPECT_NE.
std::string scan_error(const fg::MangaSource& source) {
  auto r = fg::scan_manga_path(source);
  return r ? std::string("<success>") : r.error();
}

// A manga whose chapters value is empty gives an empty list, the same as one with zero chapters.
std::vector<std::string> chapter_names(const fg::Manga& m) {
  std::vector<std::string> out;
  if (m.chapters)
    for (const auto& c : *m.chapters) out.push_back(c.name);
  return out;
}

// The expected form of a loose image page, with 0 as the second field, as the scan reports file
// pages in these tests.
fg::PageEntry file_page(const fs::path& p) { return fg::PageEntry{fg::FileLocation{p}, 0}; }

TEST(ImportScan, FlatFolderInNaturalOrder) {
  const auto dir = fgtest::temp_dir("Vol. 2");
  // The files are made out of order, and notes.txt is not an image, so only 3 pages count; the
  // first page is 1.jpg.
  for (const char* n : {"10.jpg", "2.jpg", "1.jpg", "notes.txt"}) touch(dir / n);
  const auto result = scan_ok(fg::MangaSource::folder(dir));
  const auto& m = result.manga;
  EXPECT_EQ(m.id, fg::manga_id(dir));
  // The folder name "Vol. 2" gives the title "Vol": only the text before the dot is kept.
  EXPECT_EQ(m.title, "Vol");
  EXPECT_EQ(m.source, fg::MangaSource::folder(dir));
  EXPECT_FALSE(m.chapters);
  EXPECT_FALSE(m.cover_path);
  EXPECT_EQ(m.total_pages, 3u);
  EXPECT_EQ(m.last_read_page, 0u);
  EXPECT_FALSE(m.last_read_chapter);
  EXPECT_EQ(result.cover_page, file_page(dir / "1.jpg"));
  // Same path, same id.
  EXPECT_EQ(scan_ok(fg::MangaSource::folder(dir)).manga.id, m.id);
}

TEST(ImportScan, SubFoldersBecomeChaptersAfterRoot) {
  const auto dir = fgtest::temp_dir("series");
  touch(dir / "b.png");
  touch(dir / "a.jpg");
  touch(dir / "Ch 10/1.jpg");
  touch(dir / "Ch 2/1.jpg");
  touch(dir / "Ch 2/2.jpg");
  touch(dir / "Ch 1/deeper/3.jpg");  // deeper images belong to the sub-folder
  touch(dir / "Ch 1/1.jpg");
  touch(dir / "empty/readme.txt");    // no image: no chapter
  write_zip(dir / "x.cbz", {"1.jpg"});  // ignored when there are sub-folders
  const auto result = scan_ok(fg::MangaSource::folder(dir));
  const auto& m = result.manga;
  // Root images form a "(root)" chapter placed first, and the sub-folders follow in natural order,
  // so "Ch 10" comes after "Ch 2". The total of 7 is 2 root + 2 in Ch 1 + 2 in Ch 2 + 1 in Ch 10;
  // the page inside x.cbz is not counted.
  EXPECT_EQ(chapter_names(m), (std::vector<std::string>{"(root)", "Ch 1", "Ch 2", "Ch 10"}));
  EXPECT_EQ((*m.chapters)[0].pages, (Paths{dir / "a.jpg", dir / "b.png"}));
  EXPECT_EQ((*m.chapters)[1].pages, (Paths{dir / "Ch 1/1.jpg", dir / "Ch 1/deeper/3.jpg"}));
  EXPECT_EQ(m.total_pages, 7u);
  // The cover page is the first page of the first chapter, here the root's a.jpg.
  EXPECT_EQ(result.cover_page, file_page(dir / "a.jpg"));
  for (const auto& c : *m.chapters) {
    EXPECT_EQ(c.last_read_page, 0u);
    // Folder chapters list their pages as paths, so neither file-source field is set.
    EXPECT_FALSE(c.archive_source || c.pdf_source);
  }
}

TEST(ImportScan, JapaneseNamesSortByTheirNumbers) {
  const auto dir = fgtest::temp_dir("manga");
  touch(dir / "第10話/01.jpg");
  touch(dir / "第2話/01.jpg");
  touch(dir / "第1.5話/01.jpg");  // whole name kept, dots included
  const auto m = scan_ok(fg::MangaSource::folder(dir)).manga;
  // The names sort by the numbers inside them, so 1.5 comes before 2 and 2 comes before 10.
  EXPECT_EQ(chapter_names(m), (std::vector<std::string>{"第1.5話", "第2話", "第10話"}));
  EXPECT_EQ(m.total_pages, 3u);
}

TEST(ImportScan, ChapterFilesWhenThereAreNoSubFolders) {
  const auto dir = fgtest::temp_dir("files");
  write_zip(dir / "a.cbz", {"p/2.jpg", "p/10.jpg", "notes.txt"});
  write_pdf(dir / "b.PDF", 3);
  write_zip(dir / "c.zip", {"readme.txt"});  // no images: a chapter adding 0
  fgtest::rar::save(dir / "d.cbr", fgtest::rar::write_rar5({{"1.jpg", "x"}, {"2.png", "y"}}));
  touch(dir / "loose.jpg");  // not a page of this manga
  const auto result = scan_ok(fg::MangaSource::folder(dir));
  const auto& m = result.manga;
  // With no sub-folders, each archive or PDF file becomes a chapter named without its extension
  // and sorted by name; the upper-case .PDF is accepted.
  ASSERT_EQ(chapter_names(m), (std::vector<std::string>{"a", "b", "c", "d"}));
  const auto& ch = *m.chapters;
  EXPECT_EQ(ch[0].archive_source, dir / "a.cbz");
  EXPECT_FALSE(ch[0].pdf_source);
  EXPECT_EQ(ch[1].pdf_source, dir / "b.PDF");
  EXPECT_FALSE(ch[1].archive_source);
  EXPECT_EQ(ch[3].archive_source, dir / "d.cbr");
  // Chapters made from files list no page paths; the file is stored in archive_source or
  // pdf_source instead.
  for (const auto& c : ch) EXPECT_TRUE(c.pages.empty());
  // a.cbz gives 2 images because notes.txt is skipped; the PDF gives 3 pages, c.zip 0 and d.cbr 2,
  // and loose.jpg adds nothing.
  EXPECT_EQ(m.total_pages, 2u + 3u + 0u + 2u);
  ASSERT_TRUE(result.cover_page);
  // The cover is the first page of chapter a, where natural order puts p/2.jpg ahead of p/10.jpg.
  EXPECT_EQ(result.cover_page->location, (fg::PageLocation{fg::ZipEntryLocation{dir / "a.cbz", "p/2.jpg"}}));
}

// A chapter file without images still becomes a chapter, but with 0 pages overall the scan
// succeeds with no cover page.
TEST(ImportScan, ChapterFilesWithoutPagesGiveNoCoverPage) {
  const auto dir = fgtest::temp_dir("nopages");
  write_zip(dir / "a.cbz", {"readme.txt"});
  touch(dir / "loose.jpg");
  const auto result = scan_ok(fg::MangaSource::folder(dir));
  EXPECT_EQ(chapter_names(result.manga), std::vector<std::string>{"a"});
  EXPECT_EQ(result.manga.total_pages, 0u);
  EXPECT_FALSE(result.cover_page);
}

TEST(ImportScan, DamagedChapterArchiveFailsTheImport) {
  const auto dir = fgtest::temp_dir("damaged");
  write_zip(dir / "a.cbz", {"1.jpg"});
  // The data starts with the zip signature but cannot be opened, and one such chapter makes the
  // whole scan fail instead of being skipped.
  std::ofstream(dir / "b.cbz") << "PK\x03\x04 this is not a zip archive";
  const auto error = scan_error(fg::MangaSource::folder(dir));
  EXPECT_NE(error, "<success>");
  EXPECT_FALSE(error.empty());
}

TEST(ImportScan, CoverFile) {
  const auto dir = fgtest::temp_dir("cover");
  touch(dir / "cover.jpg");
  touch(dir / "01.jpg");
  touch(dir / "cover.gif");
  touch(dir / "cover1.jpg");
  {
    // In a flat folder, cover.jpg is the cover file, stays among the pages and is the cover page;
    // cover.gif is not counted as a page, and cover1.jpg is an ordinary page.
    const auto result = scan_ok(fg::MangaSource::folder(dir));
    EXPECT_FALSE(result.manga.chapters);
    EXPECT_EQ(result.manga.cover_path, dir / "cover.jpg");
    EXPECT_EQ(result.manga.total_pages, 3u);  // 01, cover, cover1
    EXPECT_EQ(result.cover_page, file_page(dir / "cover.jpg"));
  }
  touch(dir / "ch/1.jpg");
  {
    const auto result = scan_ok(fg::MangaSource::folder(dir));
    ASSERT_EQ(chapter_names(result.manga), (std::vector<std::string>{"(root)", "ch"}));
    // Once a sub-folder makes chapters, the cover file is left out of the root chapter's pages but
    // is still the cover page.
    EXPECT_EQ((*result.manga.chapters)[0].pages, (Paths{dir / "01.jpg", dir / "cover1.jpg"}));
    EXPECT_EQ(result.cover_page, file_page(dir / "cover.jpg"));
  }
  // Upper case qualifies; a folder named cover does not.
  const auto other = fgtest::temp_dir("cover2");
  touch(other / "Cover.PNG");
  touch(other / "cover/1.jpg");
  const auto r2 = scan_ok(fg::MangaSource::folder(other));
  EXPECT_EQ(r2.manga.cover_path, other / "Cover.PNG");
  // Because Cover.PNG is the root's only image and is taken as the cover file, there is no
  // "(root)" chapter, and the folder named cover is the only chapter.
  EXPECT_EQ(chapter_names(r2.manga), std::vector<std::string>{"cover"});
}

TEST(ImportScan, EmptySubFoldersFallBackToFlatListing) {
  const auto dir = fgtest::temp_dir("fallback");
  touch(dir / "sub/notes.txt");
  // A sub-folder without images makes no chapter, and the scan then finds no pages at all; an
  // empty folder and an archive without images give the same text.
  EXPECT_EQ(scan_error(fg::MangaSource::folder(dir)), "no pages found");
  EXPECT_EQ(scan_error(fg::MangaSource::folder(fgtest::temp_dir("empty"))), "no pages found");
  const auto zip = fgtest::temp_dir("z") / "none.cbz";
  write_zip(zip, {"readme.txt"});
  EXPECT_EQ(scan_error(fg::MangaSource::archive(zip)), "no pages found");
  // A path that does not exist fails, but the wording of its error is not fixed here.
  EXPECT_NE(scan_error(fg::MangaSource::folder(fgtest::home() / "missing")), "<success>");
}

TEST(ImportScan, ArchiveAndPdfSourcesAreFlat) {
  const auto dir = fgtest::temp_dir("flat");
  write_zip(dir / "Book.cbz", {"10.jpg", "9.jpg", "x.txt"});
  auto zip = scan_ok(fg::MangaSource::archive(dir / "Book.cbz"));
  EXPECT_EQ(zip.manga.title, "Book");
  EXPECT_FALSE(zip.manga.chapters);
  EXPECT_EQ(zip.manga.total_pages, 2u);
  ASSERT_TRUE(zip.cover_page);
  // Natural order puts 9.jpg before 10.jpg, and x.txt is skipped.
  EXPECT_EQ(zip.cover_page->location, (fg::PageLocation{fg::ZipEntryLocation{dir / "Book.cbz", "9.jpg"}}));

  // A RAR4 archive with a directory entry and a member named with a backslash separator; only the
  // one image counts as a page.
  fgtest::rar::save(dir / "r.cbr", fgtest::rar::write_rar4({{"dir", "", fgtest::rar::Kind::Directory},
                                                              {"dir\\a.jpg", "x"}}));
  auto rar = scan_ok(fg::MangaSource::archive(dir / "r.cbr"));
  EXPECT_EQ(rar.manga.total_pages, 1u);

  write_pdf(dir / "doc.pdf", 2);
  auto pdf = scan_ok(fg::MangaSource::pdf(dir / "doc.pdf"));
  EXPECT_EQ(pdf.manga.total_pages, 2u);
  // PDF pages are numbered from 0.
  EXPECT_EQ(pdf.cover_page, (fg::PageEntry{fg::PdfPageLocation{dir / "doc.pdf", 0}, 0}));
}

TEST(ImportScan, LinksAreFollowedWithoutLooping) {
  const auto dir = fgtest::temp_dir("links");
  const auto outside = fgtest::temp_dir("outside");
  touch(outside / "1.jpg");
  touch(dir / "Ch 1/1.jpg");
  fs::create_directory_symlink(outside, dir / "Ch 2");     // a linked chapter
  fs::create_directory_symlink(dir, dir / "Ch 1/again");  // a link to an ancestor
  fs::create_symlink(dir / "missing.jpg", dir / "dangling.jpg");
  const auto m = scan_ok(fg::MangaSource::folder(dir)).manga;
  // The link back to an ancestor does not make the walk loop forever, and the dangling link is
  // neither a page nor an error.
  ASSERT_EQ(chapter_names(m), (std::vector<std::string>{"Ch 1", "Ch 2"}));
  // The pages of a linked chapter keep the path through the link, not the target path under
  // outside.
  EXPECT_EQ((*m.chapters)[1].pages, Paths{dir / "Ch 2/1.jpg"});
  // Ch 1 is only checked for at least one page, which leaves open whether pages reached through
  // the ancestor link are listed.
  EXPECT_GE((*m.chapters)[0].pages.size(), 1u);
}

TEST(ImportScan, PathsThatAreNotTextAreRefused) {
  const auto dir = fgtest::temp_dir("bytes");
  // 0xFF never occurs in UTF-8 text. The expected message is built from a different byte sequence
  // than the path itself, so the error does not carry the raw invalid byte.
  const fs::path bad = dir / "odd\xFF";
  touch(bad / "1.jpg");
  EXPECT_EQ(scan_error(fg::MangaSource::folder(bad)),
            "cannot import a path that is not valid UTF-8: " + (dir / "odd\xEF\xBF\xBD").string());

  // A stored page below a sub-folder whose name is not text.
  const auto parent = fgtest::temp_dir("parent");
  touch(parent / "ok/1.jpg");
  touch(parent / "bad\xFE/1.jpg");
  EXPECT_TRUE(scan_error(fg::MangaSource::folder(parent)).starts_with("cannot import a path that is not valid UTF-8: "));

  // A chapter file whose name is not text would be stored as archive_source.
  const auto files = fgtest::temp_dir("filebytes");
  write_zip(files / "a\xFF.cbz", {"1.jpg"});
  EXPECT_TRUE(scan_error(fg::MangaSource::folder(files)).starts_with("cannot import a path that is not valid UTF-8: "));
}

}  // namespace
