/*
 * Tests saving manga pages and chapters to disk. A folder chapter becomes a ZIP with stored,
 * uncompressed entries; an archive or PDF chapter is copied byte for byte; a single page's stored
 * bytes are written unchanged; a PDF page is rendered to a PNG. Inputs are built with put, and
 * outputs are read back with slurp, read_zip and png_chunks. Failure cases check that an existing
 * output keeps its contents and that the folder listing does not change, so no temporary file is
 * left. chapter_entry_name and sanitize_file_name are checked against tables of inputs and
 * expected results.
 */
#include <gtest/gtest.h>
#include <spng.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "common/test_env.hpp"
#include "manga/fixtures/rar_writer.hpp"
#include "manga/fixtures/zip_writer.hpp"
#include "manga/pdf_test_maker.hpp"
#include "manga/save.hpp"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so every byte compares exactly.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates any missing parent folders, then writes the bytes in binary mode, truncating any
// existing file.
void put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names of everything in `dir`, to see that no temporary file is left behind.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Sorting removes any dependence on directory iteration order, so two listings compare equal
    // when the same names exist.
    std::sort(names.begin(), names.end());
    return names;
}

// One entry of a saved ZIP: its name, its uncompressed data and the compression method recorded
// for it.
struct ZipItem {
    std::string name;
    std::string data;
    std::uint16_t method;
};

// Opens the ZIP read-only with libzip's consistency checks and returns its entries in index order.
// If opening fails, it records a test failure and returns an empty list.
std::vector<ZipItem> read_zip(const fs::path& path) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    EXPECT_NE(za, nullptr) << "libzip error " << err;
    if (!za) return {};
    std::vector<ZipItem> items;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        // The buffer is sized from the stat's uncompressed size, so a short read shows up in the
        // check below.
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, i, 0);
        EXPECT_EQ(zip_fread(f, data.data(), st.size), zip_int64_t(st.size));
        zip_fclose(f);
        items.push_back({st.name, data, st.comp_method});
    }
    zip_close(za);
    return items;
}

// Builds a chapter that sets only a name and page paths, so saving goes the folder-chapter way.
fg::Chapter folder_chapter(std::vector<fs::path> pages) {
    fg::Chapter c;
    c.name = "ch";
    c.pages = std::move(pages);
    return c;
}

// Taken from strerror so expected texts match the platform's own wording for a missing file.
const std::string kEnoent = std::strerror(ENOENT);

TEST(SaveChapter, FolderChapterBecomesStoredZipInPageOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> pages;  // below the case's folder
        std::vector<std::string> names;
    } cases[] = {
        {"sub-folders kept below the common folder", {"m/ch1/001.jpg", "m/ch1/sub/002.jpg"}, {"001.jpg", "sub/002.jpg"}},
        {"root chapter: bare names", {"m/p1.png", "m/p2.png"}, {"p1.png", "p2.png"}},
        {"stored order, not sorted", {"m/b.jpg", "m/a.jpg"}, {"b.jpg", "a.jpg"}},
        {"common folder higher up", {"m/x/1.jpg", "m/y/z/2.jpg"}, {"x/1.jpg", "y/z/2.jpg"}},
        {"non-UTF-8 name shown with U+FFFD", {"m/caf\xe9.jpg"}, {"caf\xef\xbf\xbd.jpg"}},
    };
    // n gives each case its own temporary folder (case0, case1, ...), so files from one case never
    // reach another.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = fgtest::temp_dir(("case" + std::to_string(n++)).c_str());
        std::vector<fs::path> pages;
        for (const auto& p : c.pages) {
            pages.push_back(dir / p);
            put(pages.back(), "bytes of " + p + std::string(20000, 'x'));  // several 8 KiB pieces
        }
        const fs::path out = dir / "out.cbz";
        auto saved = fg::save_chapter(folder_chapter(pages), out);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(*saved, out);
        auto items = read_zip(out);
        ASSERT_EQ(items.size(), c.names.size());
        // Entry i must match page i in name, method and bytes, which also shows the ZIP keeps the
        // chapter's page order.
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].name, c.names[i]);
            EXPECT_EQ(items[i].method, ZIP_CM_STORE);
            EXPECT_EQ(items[i].data, slurp(pages[i]));
        }
    }
}

// After each failure, old.cbz must still hold its earlier bytes and the folder must list the same
// names as before.
TEST(SaveChapter, FolderChapterFailuresLeaveExistingOutputAlone) {
    const fs::path dir = fgtest::temp_dir("fail");
    put(dir / "m/a.jpg", "a");
    put(dir / "old.cbz", "previous save");
    put(dir / "m/\xff.jpg", "1");
    put(dir / "m/\xfe.jpg", "2");
    // Taken after every input is in place, so any file left behind by a failed save makes the
    // later listing differ.
    const auto before = listing(dir);

    struct Case {
        const char* what;
        std::vector<fs::path> pages;
        std::string error;  // empty: any error
    } cases[] = {
        {"a page file is missing", {dir / "m/a.jpg", dir / "m/gone.jpg"}, kEnoent},
        // Two raw names that read as the same text make a duplicate entry name.
        {"duplicate entry names", {dir / "m/\xff.jpg", dir / "m/\xfe.jpg"}, "File already exists"},
        {"a page is a folder", {dir / "m"}, std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto saved = fg::save_chapter(folder_chapter(c.pages), dir / "old.cbz");
        ASSERT_FALSE(saved);
        // An empty expected text accepts any error message.
        if (!c.error.empty()) {
            EXPECT_EQ(saved.error(), c.error);
        }
        EXPECT_EQ(slurp(dir / "old.cbz"), "previous save");
        EXPECT_EQ(listing(dir), before);
    }
}

// The save must fail before it creates the missing "new" folder.
TEST(SaveChapter, EmptyFolderChapterTouchesNothing) {
    const fs::path dir = fgtest::temp_dir("empty");
    auto saved = fg::save_chapter(folder_chapter({}), dir / "new" / "x.cbz");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "chapter has no pages");
    EXPECT_FALSE(fs::exists(dir / "new"));
}

TEST(SaveChapter, ArchiveAndPdfChaptersAreByteCopies) {
    const fs::path dir = fgtest::temp_dir("copy");
    const std::string rar = fgtest::rar::write_rar4({{"001.jpg", "page one"}});
    fgtest::rar::save(dir / "c.cbr", rar);
    const std::string pdf = fgtest::make_pdf({{100, 100, {}}});
    put(dir / "d.pdf", pdf);

    // With archive_source set, the save copies the archive and ignores the page paths, so
    // ignored.jpg never needs to exist.
    fg::Chapter archive = folder_chapter({dir / "ignored.jpg"});
    archive.archive_source = dir / "c.cbr";
    fg::Chapter pdf_chapter;
    pdf_chapter.pdf_source = dir / "d.pdf";

    put(dir / "x.cbz", std::string(100000, 'z'));  // longer than the copy: must not survive
    // The output must equal rar exactly, so all 100000 old bytes must be gone, not just
    // overwritten at the start.
    auto saved = fg::save_chapter(archive, dir / "x.cbz");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(slurp(dir / "x.cbz"), rar);

    // The PDF chapter is copied as-is, even though the output name ends in .cbz.
    saved = fg::save_chapter(pdf_chapter, dir / "copy.cbz");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(slurp(dir / "copy.cbz"), pdf);

    // Choosing the source itself as the output keeps it whole.
    saved = fg::save_chapter(archive, dir / "c.cbr");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(slurp(dir / "c.cbr"), rar);
}

// Errors must pass the operating system's texts through unchanged.
TEST(SaveChapter, OperatingSystemTextsForMissingFiles) {
    const fs::path dir = fgtest::temp_dir("os");
    put(dir / "m/a.jpg", "a");
    put(dir / "a.cbz", "zip");
    fg::Chapter missing_source;
    missing_source.archive_source = dir / "nope.cbz";
    fg::Chapter archive;
    archive.archive_source = dir / "a.cbz";

    const fs::path no_folder = dir / "no-such-folder" / "out.cbz";
    // First a missing source, then a missing output folder for an archive chapter and for a folder
    // chapter. Each gives the ENOENT text, and out.cbz is never created.
    EXPECT_EQ(fg::save_chapter(missing_source, dir / "out.cbz").error(), kEnoent);
    EXPECT_EQ(fg::save_chapter(archive, no_folder).error(), kEnoent);
    EXPECT_EQ(fg::save_chapter(folder_chapter({dir / "m/a.jpg"}), no_folder).error(), kEnoent);
    EXPECT_FALSE(fs::exists(dir / "out.cbz"));

    // A folder chosen as the output.
    const std::string eisdir = std::strerror(EISDIR);
    EXPECT_EQ(fg::save_chapter(archive, dir / "m").error(), eisdir);
    EXPECT_EQ(fg::save_chapter(folder_chapter({dir / "m/a.jpg"}), dir / "m").error(), eisdir);
    EXPECT_EQ(fg::save_page_bytes(fg::PageEntry{fg::page_location::File{dir / "m/a.jpg"}, 0}, dir / "m").error(),
              eisdir);
    // None of the three saves may leave anything inside the folder that was named as the output.
    EXPECT_EQ(listing(dir / "m"), std::vector<std::string>{"a.jpg"});
}

// Each case gives a page path, an optional common folder and the page's position. The expected
// name is the path below the common folder; or the whole path without its leading slash when there
// is no common folder or the page lies outside it; or the position when no name part is left.
TEST(ChapterEntryName, FallbacksWhenNoPlainNameIsLeft) {
    using std::nullopt;
    struct Case {
        fs::path page;
        std::optional<fs::path> common;
        std::size_t position;
        std::string name;
    } cases[] = {
        {"/m/ch/a.jpg", fs::path("/m/ch"), 1, "a.jpg"},
        {"/m/ch/./x/../b.jpg", fs::path("/m/ch"), 2, "x/b.jpg"},  // "." and ".." are dropped
        {"/abs/c.jpg", nullopt, 3, "abs/c.jpg"},                  // no common folder: the whole path
        {"rel/d.jpg", fs::path("/elsewhere"), 4, "rel/d.jpg"},     // not below it: the whole path
        {"/m/..", fs::path("/m"), 7, "0007"},
        {"/", nullopt, 12345, "12345"},
    };
    // For example, "/m/.." below "/m" leaves nothing, so position 7 gives "0007", while position
    // 12345 keeps all five digits.
    for (const auto& c : cases) EXPECT_EQ(fg::chapter_entry_name(c.page, c.common, c.position), c.name) << c.page;
}

// Each case writes one page location to out.png and expects exactly the stored bytes back, whether
// from a plain file, a ZIP entry or a RAR member chosen by position 1.
TEST(SavePageBytes, WritesStoredBytesUnchanged) {
    const fs::path dir = fgtest::temp_dir("page");
    const std::string jpeg = "\xff\xd8\xff\xe0 not decoded at all";
    put(dir / "f/012.png", jpeg);  // a JPEG under a .png name stays a JPEG
    fgtest::zip::write_zip(dir / "v.cbz", {{"Vol 2/013.jpg", "zip entry bytes"}});
    fgtest::rar::save(dir / "v.cbr", fgtest::rar::write_rar5({{"a.jpg", "first"}, {"b.jpg", "second"}}));

    struct Case {
        fg::PageLocation location;
        std::string bytes;
    } cases[] = {
        {fg::page_location::File{dir / "f/012.png"}, jpeg},
        {fg::page_location::ZipEntry{dir / "v.cbz", "Vol 2/013.jpg"}, "zip entry bytes"},
        {fg::page_location::RarEntry{dir / "v.cbr", "b.jpg", 1}, "second"},
    };
    for (const auto& c : cases) {
        const fs::path out = dir / "out.png";
        put(out, std::string(50000, 'o'));  // replaced, not overwritten in place
        auto saved = fg::save_page_bytes(fg::PageEntry{c.location, 0}, out);
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(*saved, out);
        EXPECT_EQ(slurp(out), c.bytes);
    }
}

// Neither source can be read, so keep.jpg must keep its bytes and no file may appear.
TEST(SavePageBytes, ReadFailureWritesNothing) {
    const fs::path dir = fgtest::temp_dir("page-fail");
    fgtest::zip::write_zip(dir / "v.cbz", {{"a.jpg", "a"}});
    put(dir / "keep.jpg", "keep");
    const auto before = listing(dir);
    for (const fg::PageLocation& location :
         {fg::PageLocation{fg::page_location::File{dir / "gone.jpg"}},
          fg::PageLocation{fg::page_location::ZipEntry{dir / "v.cbz", "missing.jpg"}}}) {
        auto saved = fg::save_page_bytes(fg::PageEntry{location, 0}, dir / "keep.jpg");
        ASSERT_FALSE(saved);
        EXPECT_EQ(slurp(dir / "keep.jpg"), "keep");
        EXPECT_EQ(listing(dir), before);
    }
    // The last two calls check the ENOENT text, once for a missing source and once for a missing
    // output folder.
    auto missing = fg::save_page_bytes(fg::PageEntry{fg::page_location::File{dir / "gone.jpg"}, 0}, dir / "x.jpg");
    EXPECT_EQ(missing.error(), kEnoent);
    auto no_folder = fg::save_page_bytes(fg::PageEntry{fg::page_location::File{dir / "keep.jpg"}, 0},
                                         dir / "nowhere" / "x.jpg");
    EXPECT_EQ(no_folder.error(), kEnoent);
}

// The chunk types of a PNG file, in order.
std::vector<std::string> png_chunks(const std::string& png) {
    std::vector<std::string> types;
    // Skips the 8-byte PNG signature. Each chunk is a 4-byte big-endian length, a 4-byte type, the
    // data and a 4-byte CRC, hence the step of 12 + length. The loop stops when fewer than 8 bytes
    // remain for a length and a type.
    for (std::size_t pos = 8; pos + 8 <= png.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.data() + pos);
        // The first byte is widened to size_t before the 24-bit shift, so a high byte cannot
        // overflow int.
        const std::size_t length = (std::size_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        types.push_back(png.substr(pos + 4, 4));
        pos += 12 + length;
    }
    return types;
}

// Page 1 is 595 by 842 points. At 2000 pixels wide, the height is 842 × 2000 / 595 ≈ 2830.25,
// which is expected as 2830.
TEST(SavePdfPage, RendersTwoThousandPixelsWideOpaqueRgbaPng) {
    const fs::path dir = fgtest::temp_dir("pdf");
    const fs::path pdf = fgtest::write_pdf(dir / "a.pdf", {{612, 792, {}}, {595, 842, {{0, 0, 100, 100, 0, 0, 1}}}});
    const fs::path out = dir / "page.png";
    auto saved = fg::save_pdf_page_as_png(fg::PageEntry{fg::page_location::PdfPage{pdf, 1}, 1}, out);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, out);

    const std::string png = slurp(out);
    std::vector<std::string> chunks = png_chunks(png);
    // Collapses runs of equal types, so any number of consecutive IDAT chunks counts once.
    chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));  // no ancillary chunks

    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    spng_ihdr ihdr{};
    ASSERT_EQ(spng_get_ihdr(ctx, &ihdr), 0);
    EXPECT_EQ(ihdr.width, 2000u);
    EXPECT_EQ(ihdr.height, 2830u);
    EXPECT_EQ(ihdr.bit_depth, 8);
    EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    EXPECT_EQ(ihdr.interlace_method, 0);
    std::vector<unsigned char> rgba(std::size_t(2000) * 2830 * 4);
    ASSERT_EQ(spng_decode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, 0), 0);
    spng_ctx_free(ctx);
    std::size_t transparent = 0;
    // Every fourth byte is alpha, and any value below 255 counts as transparent.
    for (std::size_t i = 3; i < rgba.size(); i += 4) transparent += rgba[i] != 255;
    EXPECT_EQ(transparent, 0u);
    // The blue square sits at the bottom left.
    const unsigned char* corner = rgba.data() + (std::size_t(2820) * 2000 + 10) * 4;
    // Row 2820, column 10 lies ten rows above the bottom edge. At 2000 / 595 pixels per point, the
    // 100-point square spans about 336 pixels, so this pixel is inside it.
    EXPECT_EQ(std::vector<int>(corner, corner + 4), (std::vector<int>{0, 0, 255, 255}));
}

// Three sources cannot render: an unparsable document, page 5 of a one-page document, and a
// missing file. Each is tried with a new output name and with an existing file.
TEST(SavePdfPage, RenderFailureCreatesNoFile) {
    const fs::path dir = fgtest::temp_dir("pdf-fail");
    put(dir / "broken.pdf", "%PDF-1.4 this is not a document");
    const fs::path pdf = fgtest::write_pdf(dir / "one.pdf", {{100, 100, {}}});
    put(dir / "kept.png", "kept");
    const auto before = listing(dir);
    for (const auto& location : {fg::page_location::PdfPage{dir / "broken.pdf", 0},
                                 fg::page_location::PdfPage{pdf, 5}, fg::page_location::PdfPage{dir / "none.pdf", 0}}) {
        auto saved = fg::save_pdf_page_as_png(fg::PageEntry{location, 0}, dir / "new.png");
        ASSERT_FALSE(saved) << location.path;
        EXPECT_FALSE(saved.error().empty());
        saved = fg::save_pdf_page_as_png(fg::PageEntry{location, 0}, dir / "kept.png");
        ASSERT_FALSE(saved);
        // Neither attempt may create new.png or any other file, nor change kept.png.
        EXPECT_EQ(listing(dir), before);
        EXPECT_EQ(slurp(dir / "kept.png"), "kept");
    }
}

// Unsafe characters and controls become underscores; spaces, dots and underscores are trimmed from
// both ends; an empty result becomes "chapter". For example, "A/B: C?" turns into "A_B_ C_", and
// the trailing underscore is then trimmed.
TEST(SanitizeFileName, CleaningRule) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"A/B: C?", "A_B_ C"},
        {"  ..Vol. 1..  ", "Vol. 1"},
        {"___", "chapter"},
        {"", "chapter"},
        {" . _ ", "chapter"},
        {"a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"\u9032\u6483\u306e\u5de8\u4eba \u7b2c1\u8a71", "\u9032\u6483\u306e\u5de8\u4eba \u7b2c1\u8a71"},
        {"\ta\tb\t", "a_b"},
        {"x\x7fy\xc2\x85z\xc2\x9f", "x_y_z"},           // DEL and C1 controls
        {"\u3000\u00a0Title\u2003\u205f", "Title"},      // Unicode white space at the ends
        {"caf\u00e9 \u00bd", "caf\u00e9 \u00bd"},
    };
    for (const auto& c : cases) EXPECT_EQ(fg::sanitize_file_name(c.in), c.out) << c.in;

    // Names longer than 80 characters are cut to 80.
    EXPECT_EQ(fg::sanitize_file_name(std::string(100, 'a')), std::string(80, 'a'));
    // 80 characters, not bytes, and the cut is not trimmed again.
    std::string kana;
    for (int i = 0; i < 90; ++i) kana += "\u3042";
    std::string kana80;
    for (int i = 0; i < 80; ++i) kana80 += "\u3042";
    EXPECT_EQ(fg::sanitize_file_name(kana), kana80);
    // 79 'b' plus " . c" is 83 characters. The cut keeps the first 80, which end in a space that
    // stays.
    EXPECT_EQ(fg::sanitize_file_name(std::string(79, 'b') + " . c"), std::string(79, 'b') + " ");
}

}  // namespace
