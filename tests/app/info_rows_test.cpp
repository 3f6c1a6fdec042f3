/*
 * Tests the rows of the information dialogs: format_file_size, and the rows built for a manga, a
 * page and a chapter from real files made in temporary folders, including zip and RAR archives,
 * PDFs and broken or missing sources. Whole row lists or label lists are compared, so row order
 * matters; a failed read puts an error row in place of the rows that needed the data.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/info_rows.hpp"
#include "common/test_env.hpp"
#include "manga/fixtures/rar_writer.hpp"
#include "manga/fixtures/zip_writer.hpp"
#include "manga/image_test_encoders.hpp"
#include "manga/pdf_test_maker.hpp"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::pair<std::string, std::string>>;

void put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Turns encoder output into a string so that put can write it.
std::string text(const fgtest::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::string> labels(const fg::InfoRows& info) {
    std::vector<std::string> out;
    for (const auto& row : info.rows) out.push_back(row.first);
    return out;
}

// Returns the value of the first row with that label; a missing label fails the test and yields an
// empty string so the test can go on.
std::string value(const fg::InfoRows& info, const std::string& label) {
    for (const auto& row : info.rows)
        if (row.first == label) return row.second;
    ADD_FAILURE() << "no row " << label;
    return {};
}

TEST(FormatFileSize, UnitsRoundingAndThresholds) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1152, "1.12 KB"},  // exactly 1.125: the tie goes to the even digit
        {1408, "1.38 KB"},  // exactly 1.375
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {1610612736, "1.50 GB"},
        {1ull << 50, "1048576.00 GB"},
        {~0ull, "17179869184.00 GB"},
    };
    // Units step by 1024 and stay at GB for any larger size: 1048575 bytes is 1023.999 KB, which
    // rounds to 1024.00 KB instead of moving to MB, and ~0ull is 2^64 − 1 bytes, just under 2^34 =
    // 17179869184 GB.
    for (const auto& c : cases) EXPECT_EQ(fg::format_file_size(c.bytes), c.text) << c.bytes;
}

TEST(MangaInfoRows, RowsBySourceKind) {
    const fs::path dir = fgtest::temp_dir("manga");
    fs::create_directories(dir / "Folder Manga");
    // 1536 bytes, so the archive's size row below reads 1536 / 1024 = 1.50 KB.
    put(dir / "v.cbz", std::string(1536, 'z'));

    fg::Manga folder;
    folder.title = "Folder Manga";
    folder.source = fg::MangaSource::folder(dir / "Folder Manga");
    folder.total_pages = 42;
    folder.last_read_page = 7;
    folder.cover_path = dir / "Folder Manga" / "001.jpg";
    // A folder source gets a Cover row and no size row; the page numbers are the stored counts.
    const auto folder_info = fg::manga_info_rows(folder);
    EXPECT_EQ(folder_info.title, "Manga information");
    EXPECT_EQ(folder_info.rows, (Rows{{"Title", "Folder Manga"},
                                      {"Type", "Folder"},
                                      {"Path", (dir / "Folder Manga").string()},
                                      {"Total pages", "42"},
                                      {"Last read page", "7"},
                                      {"Cover", (dir / "Folder Manga" / "001.jpg").string()}}));

    fg::Manga archive;
    archive.title = "V";
    archive.source = fg::MangaSource::archive(dir / "v.cbz");
    // An archive with no cover set shows no Cover row but a File size row read from the file on
    // disk; counters left unset show 0.
    EXPECT_EQ(fg::manga_info_rows(archive).rows, (Rows{{"Title", "V"},
                                                       {"Type", "Archive"},
                                                       {"Path", (dir / "v.cbz").string()},
                                                       {"Total pages", "0"},
                                                       {"Last read page", "0"},
                                                       {"File size", "1.50 KB"}}));

    fg::Manga pdf;
    pdf.source = fg::MangaSource::pdf(dir / "gone.pdf");  // no metadata: no size row
    EXPECT_EQ(labels(fg::manga_info_rows(pdf)),
              (std::vector<std::string>{"Title", "Type", "Path", "Total pages", "Last read page"}));
    EXPECT_EQ(value(fg::manga_info_rows(pdf), "Type"), "PDF");

    fg::Manga odd;
    // A lone \xe9 byte is not valid UTF-8, so the Path row shows U+FFFD in its place.
    odd.source = fg::MangaSource::folder(dir / "caf\xe9");
    EXPECT_EQ(value(fg::manga_info_rows(odd), "Path"), (dir / "caf\xef\xbf\xbd").string());
}

TEST(PageInfoRows, ImagePagesFromFilesAndArchives) {
    const fs::path dir = fgtest::temp_dir("pages");
    const std::string jpeg = text(fgtest::encode_jpeg(fgtest::gradient(30, 20)));
    const std::string webp = text(fgtest::encode_webp_lossless(fgtest::gradient(7, 9)));
    // The dimensions still come out 30 × 20, so the image kind is taken from the bytes, not from
    // the .png name.
    put(dir / "ch/012.png", jpeg);  // a JPEG under a PNG name
    put(dir / "ch/broken.jpg", "\xff\xd8\xff not really");
    fgtest::zip::write_zip(dir / "v.cbz", {{"art/p 01.webp", webp}});
    // Entries are found by their full inner path, including folders and spaces.
    fgtest::rar::save(dir / "v.cbr", fgtest::rar::write_rar4({{"x.txt", "x"}, {"Vol 1/p2.jpg", jpeg}}));

    auto file = fg::page_info_rows({fg::page_location::File{dir / "ch/012.png"}, 0});
    EXPECT_EQ(file.title, "Image information");
    EXPECT_EQ(file.rows, (Rows{{"Name", "012.png"},
                               {"Path", (dir / "ch/012.png").string()},
                               {"File size", fg::format_file_size(jpeg.size())},
                               {"Dimensions", "30 \u00d7 20"}}));

    // For archive entries, Name is the last component of the entry path and Path joins the archive
    // and the entry with " : ".
    auto zip = fg::page_info_rows({fg::page_location::ZipEntry{dir / "v.cbz", "art/p 01.webp"}, 3});
    EXPECT_EQ(zip.rows, (Rows{{"Name", "p 01.webp"},
                              {"Path", (dir / "v.cbz").string() + " : art/p 01.webp"},
                              {"File size", fg::format_file_size(webp.size())},
                              {"Dimensions", "7 \u00d7 9"}}));

    auto rar = fg::page_info_rows({fg::page_location::RarEntry{dir / "v.cbr", "Vol 1/p2.jpg", 1}, 0});
    EXPECT_EQ(value(rar, "Name"), "p2.jpg");
    EXPECT_EQ(value(rar, "Path"), (dir / "v.cbr").string() + " : Vol 1/p2.jpg");
    EXPECT_EQ(value(rar, "Dimensions"), "30 \u00d7 20");

    auto broken = fg::page_info_rows({fg::page_location::File{dir / "ch/broken.jpg"}, 0});
    // A file that can be read but not decoded keeps its size row and ends with Decode error in
    // place of Dimensions.
    EXPECT_EQ(labels(broken), (std::vector<std::string>{"Name", "Path", "File size", "Decode error"}));
    EXPECT_FALSE(value(broken, "Decode error").empty());
}

TEST(PageInfoRows, UnreadablePagesStopAtReadError) {
    const fs::path dir = fgtest::temp_dir("unreadable");
    fgtest::zip::write_zip(dir / "v.cbz", {{"a.jpg", "a"}});
    const fg::PageLocation locations[] = {
        fg::page_location::File{dir / "deleted.jpg"},
        fg::page_location::ZipEntry{dir / "v.cbz", "missing.jpg"},
        fg::page_location::RarEntry{dir / "none.cbr", "p.jpg", 0},
    };
    // A missing file, a missing zip entry and a missing RAR each stop after Path with a single
    // Read error row, and no size is reported.
    for (const auto& location : locations) {
        auto info = fg::page_info_rows({location, 0});
        EXPECT_EQ(labels(info), (std::vector<std::string>{"Name", "Path", "Read error"}));
        EXPECT_FALSE(value(info, "Read error").empty());
    }
    // For a plain file the error text is the system message for ENOENT.
    EXPECT_EQ(value(fg::page_info_rows({locations[0], 0}), "Read error"), std::strerror(ENOENT));

    // A name that is not valid UTF-8 is left empty; the path shows U+FFFD.
    auto odd = fg::page_info_rows({fg::page_location::File{dir / "\xff.jpg"}, 0});
    EXPECT_EQ(value(odd, "Name"), "");
    EXPECT_EQ(value(odd, "Path"), (dir / "\xef\xbf\xbd.jpg").string());
}

TEST(PageInfoRows, PdfPagesRenderedForTheirSize) {
    const fs::path dir = fgtest::temp_dir("pdf");
    const fs::path pdf = fgtest::write_pdf(dir / "b.pdf", {{612, 792, {}}, {842, 595, {}}});
    put(dir / "broken.pdf", "%PDF-1.4 damaged");

    // PDF pages are rendered to learn their size: both come out 2000 wide with the height scaled,
    // so 792 × 2000 / 612 ≈ 2588.2 gives 2588 and 595 × 2000 / 842 ≈ 1413.3 gives 1413.
    auto first = fg::page_info_rows({fg::page_location::PdfPage{pdf, 0}, 0});
    EXPECT_EQ(first.title, "PDF page information");
    EXPECT_EQ(first.rows, (Rows{{"Name", "page-0001.png"},
                                {"Path", pdf.string() + " : page 1"},
                                {"PDF file size", fg::format_file_size(fs::file_size(pdf))},
                                {"Rendered dimensions", "2000 \u00d7 2588"}}));
    auto second = fg::page_info_rows({fg::page_location::PdfPage{pdf, 1}, 1});
    EXPECT_EQ(value(second, "Name"), "page-0002.png");
    EXPECT_EQ(value(second, "Rendered dimensions"), "2000 \u00d7 1413");
    // The name uses the one-based page number padded to four digits; index 12344 gives
    // page-12345.png, so longer numbers are not cut.
    EXPECT_EQ(value(fg::page_info_rows({fg::page_location::PdfPage{pdf, 12344}, 0}), "Name"), "page-12345.png");

    // A damaged PDF still has a size, so PDF file size stays ahead of Render error; a missing one
    // has neither size nor dimensions.
    auto broken = fg::page_info_rows({fg::page_location::PdfPage{dir / "broken.pdf", 0}, 0});
    EXPECT_EQ(labels(broken), (std::vector<std::string>{"Name", "Path", "PDF file size", "Render error"}));
    auto missing = fg::page_info_rows({fg::page_location::PdfPage{dir / "gone.pdf", 0}, 0});
    EXPECT_EQ(labels(missing), (std::vector<std::string>{"Name", "Path", "Render error"}));
    EXPECT_FALSE(value(missing, "Render error").empty());
}

TEST(ChapterInfoRows, FolderChapters) {
    const fs::path dir = fgtest::temp_dir("folder");
    put(dir / "ch/001.jpg", std::string(1000, 'a'));
    put(dir / "ch/sub/002.jpg", std::string(1048, 'b'));

    fg::Chapter chapter;
    chapter.name = "Chapter 1";
    chapter.last_read_page = 3;
    chapter.pages = {dir / "ch/001.jpg", dir / "ch/sub/002.jpg", dir / "ch/deleted.jpg"};
    // Total size adds up the pages that exist, 1000 + 1048 = 2048 bytes = 2.00 KB, skipping the
    // deleted one; Folder is the parent of the first page, even though the second lies in a
    // subfolder.
    const auto info = fg::chapter_info_rows("My Manga", chapter);
    EXPECT_EQ(info.title, "Chapter information");
    EXPECT_EQ(info.rows, (Rows{{"Manga", "My Manga"},
                               {"Chapter", "Chapter 1"},
                               {"Last read page", "3"},
                               {"Pages", "3"},  // as stored, not compared with the disk
                               {"First page", (dir / "ch/001.jpg").string()},
                               {"Folder", (dir / "ch").string()},
                               {"Total size", "2.00 KB"}}));

    // When no page can be read the size row is dropped, but First page and Folder still come from
    // the stored paths.
    chapter.pages = {dir / "gone/a.jpg", dir / "gone/b.jpg"};  // nothing readable: no size row
    EXPECT_EQ(labels(fg::chapter_info_rows("M", chapter)),
              (std::vector<std::string>{"Manga", "Chapter", "Last read page", "Pages", "First page", "Folder"}));

    // With no pages, only the four stored facts remain.
    chapter.pages.clear();
    EXPECT_EQ(fg::chapter_info_rows("M", chapter).rows,
              (Rows{{"Manga", "M"}, {"Chapter", "Chapter 1"}, {"Last read page", "3"}, {"Pages", "0"}}));
}

TEST(ChapterInfoRows, ArchiveAndPdfChapters) {
    const fs::path dir = fgtest::temp_dir("files");
    fgtest::zip::write_zip(dir / "c.cbz", {{"1.jpg", "1"}, {"2.jpg", "2"}, {"notes.txt", "n"}});
    const fs::path pdf = fgtest::write_pdf(dir / "c.pdf", {{100, 100, {}}, {100, 100, {}}, {100, 100, {}}});
    put(dir / "broken.pdf", "%PDF-1.4 damaged");
    put(dir / "broken.cbz", "PK\x03\x04 damaged");
    const std::vector<std::string> head = {"Manga", "Chapter", "Last read page"};
    // Builds the expected labels from the three rows every chapter starts with.
    auto with_head = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };

    fg::Chapter archive;
    archive.name = "c";
    archive.archive_source = dir / "c.cbz";
    archive.pdf_source = pdf;  // the archive wins
    auto info = fg::chapter_info_rows("M", archive);
    EXPECT_EQ(labels(info), with_head({"Pages", "Archive", "File size"}));
    // Only image entries count: the zip holds three entries, but notes.txt is left out, so Pages
    // is 2.
    EXPECT_EQ(value(info, "Pages"), "2");
    EXPECT_EQ(value(info, "Archive"), (dir / "c.cbz").string());
    EXPECT_EQ(value(info, "File size"), fg::format_file_size(fs::file_size(dir / "c.cbz")));

    archive.archive_source = dir / "broken.cbz";
    // A damaged archive cannot be counted, so Pages becomes Page count error; the file still
    // exists and keeps its File size row, which a missing archive loses as well.
    info = fg::chapter_info_rows("M", archive);
    EXPECT_EQ(labels(info), with_head({"Page count error", "Archive", "File size"}));
    archive.archive_source = dir / "gone.cbz";
    EXPECT_EQ(labels(fg::chapter_info_rows("M", archive)), with_head({"Page count error", "Archive"}));

    fg::Chapter from_pdf;
    from_pdf.pdf_source = pdf;
    // A PDF chapter counts pages from the document, three here, and gives the same error rows as
    // an archive when the file is broken or gone.
    info = fg::chapter_info_rows("M", from_pdf);
    EXPECT_EQ(labels(info), with_head({"Pages", "PDF", "File size"}));
    EXPECT_EQ(value(info, "Pages"), "3");
    EXPECT_EQ(value(info, "PDF"), pdf.string());

    from_pdf.pdf_source = dir / "broken.pdf";
    info = fg::chapter_info_rows("M", from_pdf);
    EXPECT_EQ(labels(info), with_head({"Page count error", "PDF", "File size"}));
    EXPECT_FALSE(value(info, "Page count error").empty());
    from_pdf.pdf_source = dir / "gone.pdf";
    EXPECT_EQ(labels(fg::chapter_info_rows("M", from_pdf)), with_head({"Page count error", "PDF"}));
}

}  // namespace
