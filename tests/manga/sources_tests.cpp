// Folder listings, the choice of archive reader, chapters and page bytes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/test_env.hpp"
#include "manga/fixtures/rar_writer.hpp"
#include "manga/fixtures/zip_writer.hpp"
#include "manga/page_bytes.hpp"
#include "manga/page_list.hpp"
#include "manga/page_source_detect.hpp"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders, then writes data (one byte by default), so each name exists as a
// regular file.
void touch(const fs::path& p, const std::string& data = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// Listed paths relative to `root`, checking that `index` counts 0, 1, 2, ...
std::vector<std::string> relative(const fg::PageList& pages, const fs::path& root) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].index, i);
        // Throws std::bad_variant_access if a page is not a plain file. Paths come back relative
        // to root so the expected lists stay short.
        out.push_back(std::get<fg::page_location::File>(pages[i].location).path.lexically_relative(root));
    }
    return out;
}

using Names = std::vector<std::string>;

// Number runs compare by value (2 before 10, Ch 9 before Ch 10). A folder's pages appear where its
// name falls among its siblings (a/ before a.avif). Extensions match regardless of case, and jpeg,
// png, webp and avif are all taken.
TEST(FolderListing, NaturalOrderDepthFirst) {
    auto root = fgtest::temp_dir("m");
    for (const char* name : {"1.jpg", "10.jpg", "2.jpg", "sub/3.png", "第10話/1.jpg", "第2話/Ch 10.JPG",
                             "第2話/Ch 9.jpeg", "a/b/deep.webp", "a.avif"})
        touch(root / name);
    EXPECT_EQ(relative(fg::list_folder_pages(root), root),
              (Names{"1.jpg", "2.jpg", "10.jpg", "a/b/deep.webp", "a.avif", "sub/3.png",
                     "第2話/Ch 9.jpeg", "第2話/Ch 10.JPG", "第10話/1.jpg"}));
}

// "A" and "a" compare equal, so their contents merge in natural path order.
TEST(FolderListing, FoldersThatCompareEqualInterleave) {
    auto root = fgtest::temp_dir("m");
    for (const char* name : {"A/1.jpg", "A/3.jpg", "a/2.jpg", "a/4.jpg"}) touch(root / name);
    auto listed = relative(fg::list_folder_pages(root), root);
    ASSERT_EQ(listed.size(), 4u);
    // substr(2) drops the folder letter, so the remaining names must run from 1.jpg to 4.jpg
    // whichever folder each one sits in.
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i].substr(2), std::to_string(i + 1) + ".jpg") << listed[i];
}

// Names starting with a dot are kept when something comes before the image extension. ".png"
// alone, other extensions, a trailing ".part", an invalid UTF-8 name and a directory all give no
// page.
TEST(FolderListing, KeepsOnlyImageNames) {
    auto root = fgtest::temp_dir("m");
    for (const char* name : {"notes.txt", ".png", ".hidden.png", "._01.jpg", "scan.tiff", "noext", "x.jpg.part"})
        touch(root / name);
    touch(root / "bad\xff.jpg");  // a name that is not valid UTF-8
    fs::create_directories(root / "folder.jpg");  // a directory, even when named like an image
    EXPECT_EQ(relative(fg::list_folder_pages(root), root), (Names{"._01.jpg", ".hidden.png"}));
}

TEST(FolderListing, FollowsLinksWithoutLooping) {
    auto root = fgtest::temp_dir("m");
    auto outside = fgtest::temp_dir("outside");
    touch(root / "a/1.jpg");
    touch(outside / "far.png");
    fs::create_directory_symlink(root, root / "a/loop");           // link to an ancestor
    fs::create_directory_symlink(root / "a", root / "b");          // link to a sibling folder
    fs::create_directory_symlink(outside, root / "c");             // link out of the tree
    fs::create_symlink(root / "a/1.jpg", root / "link.jpg");       // link to a file
    fs::create_symlink(root / "gone.jpg", root / "dangling.jpg");  // broken link
    // The link back to root adds nothing, so the walk ends. b points at a folder already listed,
    // yet its page is listed again under its own name. The broken link is skipped.
    EXPECT_EQ(relative(fg::list_folder_pages(root), root),
              (Names{"a/1.jpg", "b/1.jpg", "c/far.png", "link.jpg"}));
}

// An empty folder, a missing path and a file in place of a folder each give an empty list rather
// than an error.
TEST(FolderListing, EmptyMissingAndUnreadableGiveWhatCanBeRead) {
    auto root = fgtest::temp_dir("m");
    EXPECT_TRUE(fg::list_folder_pages(root).empty());
    EXPECT_TRUE(fg::list_folder_pages(root / "absent").empty());
    touch(root / "file.jpg");
    EXPECT_TRUE(fg::list_folder_pages(root / "file.jpg").empty());

    touch(root / "locked/hidden.jpg");
    // With every permission removed, the locked folder cannot be read by a normal user.
    fs::permissions(root / "locked", fs::perms::none);
    auto pages = fg::list_folder_pages(root);
    // Restored at once, before any check, so the folder does not stay locked whatever the outcome.
    fs::permissions(root / "locked", fs::perms::owner_all);
    if (::geteuid() != 0) {  // root reads the folder anyway
        EXPECT_EQ(relative(pages, root), (Names{"file.jpg"}));
    }
}

// The format comes from the leading bytes when they match a signature, and otherwise from the
// extension. A .cbr name in any case falls back to RAR, and the other names here fall back to ZIP.
TEST(ArchiveDetection, LeadingBytesDecideThenTheExtension) {
    struct Case {
        const char* name;
        std::string bytes;
        fg::ArchiveFormat expected;
    };
    using F = fg::ArchiveFormat;
    // Cases d to g show that four bytes starting with "PK" settle on ZIP, whatever follows them.
    const std::vector<Case> cases = {
        {"a.cbz", std::string("Rar!\x1A\x07\x01\x00", 8), F::Rar},
        {"b.cbz", std::string("Rar!\x1A\x07\x00", 7), F::Rar},
        {"c.cbz", "RE~^", F::Rar},
        {"d.cbr", "PK\x03\x04rest", F::Zip},
        {"e.cbr", "PK\x05\x06", F::Zip},
        {"f.rar", "PK\x07\x08", F::Zip},
        {"g.cbr", "PK00PK", F::Zip},
        {"h.cbr", "PK0", F::Rar},  // 3 bytes decide nothing: by extension
        {"i.cbz", "Rar", F::Zip},
        {"j.CBR", "", F::Rar},
        {"k.bin", std::string("Rar!\x1A\x07\x01", 7), F::Zip},  // RAR 5 needs all 8 bytes
    };
    auto dir = fgtest::temp_dir("detect");
    for (const auto& c : cases) {
        touch(dir / c.name, c.bytes);
        EXPECT_EQ(fg::detect_archive_format(dir / c.name), c.expected) << c.name;
    }
    // A file that cannot be read falls back on its extension alone.
    EXPECT_EQ(fg::detect_archive_format(dir / "missing.cbr"), F::Rar);
    EXPECT_EQ(fg::detect_archive_format(dir / "missing.cbz"), F::Zip);
}

// Each file's content contradicts its name, and the listing must follow the content.
TEST(ArchiveDetection, ContentChoosesTheReaderWhateverTheName) {
    auto dir = fgtest::temp_dir("detect");
    fgtest::rar::save(dir / "book.cbz", fgtest::rar::write_rar4({{"p.jpg", "rar data"}}));
    fgtest::zip::write_zip(dir / "book.cbr", {{"p.jpg", "zip data"}});
    auto rar = fg::list_archive_pages(dir / "book.cbz");
    ASSERT_TRUE(rar) << rar.error();
    ASSERT_EQ(rar->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<fg::page_location::RarEntry>((*rar)[0].location));
    auto zip = fg::list_archive_pages(dir / "book.cbr");
    ASSERT_TRUE(zip) << zip.error();
    ASSERT_EQ(zip->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<fg::page_location::ZipEntry>((*zip)[0].location));

    // Three bytes: each name's reader is tried and fails with its own text.
    touch(dir / "x.cbr", "abc");
    touch(dir / "x.cbz", "abc");
    auto as_rar = fg::list_archive_pages(dir / "x.cbr");
    auto as_zip = fg::list_archive_pages(dir / "x.cbz");
    ASSERT_FALSE(as_rar);
    ASSERT_FALSE(as_zip);
    // The ZIP reader's text is fixed, while the RAR reader's text is only required to differ from
    // it.
    EXPECT_EQ(as_zip.error(), "Not a zip archive");
    EXPECT_NE(as_rar.error(), as_zip.error());
}

// A two-page PDF with a correct cross-reference table.
std::string two_page_pdf() {
    // Four objects: the catalog, the page tree and two pages of 100 by 200 points.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>",
    };
    std::string pdf = "%PDF-1.4\n";
    // Byte offset where each object starts, which the cross-reference table needs.
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = pdf.size();
    // The "0 5" range covers entry 0 (the free head) plus the four objects, and /Size 5 below must
    // match it.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (auto off : offsets) {
        std::string n = std::to_string(off);
        // Offsets are zero-padded to ten digits, which makes each entry line exactly 20 bytes, the
        // fixed width the table format requires.
        pdf += std::string(10 - n.size(), '0') + n + " 00000 n \n";
    }
    // startxref gives the byte offset of the "xref" keyword recorded above.
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(ChapterPages, SourcesAndStoredPages) {
    auto dir = fgtest::temp_dir("ch");
    fgtest::zip::write_zip(dir / "c.cbz", {{"2.jpg", "2"}, {"1.jpg", "1"}});
    touch(dir / "c.pdf", two_page_pdf());

    // Stored page paths are used as given and in stored order, without checking that the files
    // exist.
    fg::Chapter stored{"(root)", {dir / "b.jpg", dir / "a.jpg"}};  // neither file exists
    auto pages = fg::resolve_chapter_pages(stored);
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_EQ(*pages, (fg::PageList{{fg::page_location::File{dir / "b.jpg"}, 0},
                                    {fg::page_location::File{dir / "a.jpg"}, 1}}));

    // With both an archive and a PDF source, the archive wins. Its entries are sorted, so 1.jpg
    // comes before 2.jpg even though 2.jpg is stored first.
    fg::Chapter both{"c", {dir / "ignored.jpg"}, 0, dir / "c.cbz", dir / "c.pdf"};
    pages = fg::resolve_chapter_pages(both);
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_EQ(*pages, (fg::PageList{{fg::page_location::ZipEntry{dir / "c.cbz", "1.jpg"}, 0},
                                    {fg::page_location::ZipEntry{dir / "c.cbz", "2.jpg"}, 1}}));

    // Without an archive, the PDF gives one page per document page, numbered from 0.
    fg::Chapter pdf{"c", {dir / "ignored.jpg"}, 0, std::nullopt, dir / "c.pdf"};
    pages = fg::resolve_chapter_pages(pdf);
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_EQ(*pages, (fg::PageList{{fg::page_location::PdfPage{dir / "c.pdf", 0}, 0},
                                    {fg::page_location::PdfPage{dir / "c.pdf", 1}, 1}}));

    fg::Chapter broken{"c", {}, 0, dir / "missing.cbz", std::nullopt};
    auto failed = fg::resolve_chapter_pages(broken);
    ASSERT_FALSE(failed);
    // The missing archive's error text is passed through unchanged.
    EXPECT_EQ(failed.error(), "No such file or directory");
}

// list_manga_pages chooses the listing by source kind. A PDF source whose file is not a PDF fails
// with a message.
TEST(MangaPages, EachSourceKindUsesItsListing) {
    auto dir = fgtest::temp_dir("manga");
    touch(dir / "f/1.jpg");
    fgtest::zip::write_zip(dir / "a.cbz", {{"1.jpg", "1"}});
    touch(dir / "p.pdf", two_page_pdf());
    touch(dir / "not.pdf", "plain text");

    auto folder = fg::list_manga_pages(fg::MangaSource::folder(dir / "f"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, (fg::PageList{{fg::page_location::File{dir / "f/1.jpg"}, 0}}));
    auto archive = fg::list_manga_pages(fg::MangaSource::archive(dir / "a.cbz"));
    ASSERT_TRUE(archive) << archive.error();
    EXPECT_EQ(*archive, (fg::PageList{{fg::page_location::ZipEntry{dir / "a.cbz", "1.jpg"}, 0}}));
    auto pdf = fg::list_manga_pages(fg::MangaSource::pdf(dir / "p.pdf"));
    ASSERT_TRUE(pdf) << pdf.error();
    EXPECT_EQ(pdf->size(), 2u);
    auto not_pdf = fg::list_manga_pages(fg::MangaSource::pdf(dir / "not.pdf"));
    ASSERT_FALSE(not_pdf);
    EXPECT_FALSE(not_pdf.error().empty());
}

TEST(PageBytes, FilesAndPdfDocuments) {
    auto dir = fgtest::temp_dir("bytes");
    touch(dir / "p.jpg", "jpeg bytes");
    touch(dir / "d.pdf", two_page_pdf());
    auto file = fg::read_page_bytes(fg::page_location::File{dir / "p.jpg"});
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(std::string(file->begin(), file->end()), "jpeg bytes");
    // A PDF page reads as the whole document, whatever the page number.
    auto pdf = fg::read_page_bytes(fg::page_location::PdfPage{dir / "d.pdf", 7});
    ASSERT_TRUE(pdf) << pdf.error();
    EXPECT_EQ(std::string(pdf->begin(), pdf->end()), two_page_pdf());

    // After removal, the read fails with the operating system's text, and a folder fails with its
    // own.
    fs::remove(dir / "p.jpg");
    auto gone = fg::read_page_bytes(fg::page_location::File{dir / "p.jpg"});
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "No such file or directory");
    auto folder = fg::read_page_bytes(fg::page_location::File{dir});
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), "Is a directory");

    // A named pipe must not hang any reader waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.cbr").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.cbz").c_str(), 0600), 0);
    // All three readers must refuse a FIFO with the same text, and so must archive listing.
    for (const fg::PageLocation& loc : std::vector<fg::PageLocation>{
             fg::page_location::File{dir / "pipe.jpg"},
             fg::page_location::ZipEntry{dir / "pipe.cbz", "a.jpg"},
             fg::page_location::RarEntry{dir / "pipe.cbr", "a.jpg", 0}}) {
        auto r = fg::read_page_bytes(loc);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "not a regular file");
    }
    auto listed = fg::list_archive_pages(dir / "pipe.cbr");
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error(), "not a regular file");
}

// The cap is inclusive: 100 bytes pass a cap of 100 and fail at 99. An empty file reads as empty
// under the default cap.
TEST(PageBytes, SizeCapOnFiles) {
    auto dir = fgtest::temp_dir("bytes");
    touch(dir / "big.jpg", std::string(100, 'x'));
    EXPECT_TRUE(fg::read_capped_file(dir / "big.jpg", 100));
    auto refused = fg::read_capped_file(dir / "big.jpg", 99);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), fg::page_too_large_text(100, 99));
    touch(dir / "empty.jpg", "");
    auto empty = fg::read_capped_file(dir / "empty.jpg");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
