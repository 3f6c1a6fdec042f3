// ZIP listing order, skipped entries, code page 437 names and entry reading.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/test_env.hpp"
#include "manga/fixtures/zip_writer.hpp"
#include "manga/page_bytes.hpp"
#include "manga/page_list.hpp"
#include "manga/zip_archive.hpp"

namespace {

using fgtest::zip::Entry;
using fgtest::zip::Kind;

// Collects the entry names of the listed pages in list order, and checks along the way that each
// page's index equals its position; std::get throws if a location is not a ZipEntry.
std::vector<std::string> names(const fg::PageList& pages) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].index, i);
        out.push_back(std::get<fg::page_location::ZipEntry>(pages[i].location).name);
    }
    return out;
}

// Writes the fixture archive into the temporary directory named "zip" and returns its path for the
// calls under test.
std::filesystem::path make_zip(const char* name, const std::vector<Entry>& entries) {
    auto path = fgtest::temp_dir("zip") / name;
    fgtest::zip::write_zip(path, entries);
    return path;
}

std::string text(const fg::PageBytes& b) { return {b.begin(), b.end()}; }

TEST(ZipListing, NaturalOrderWithDirectoriesLinksAndOtherFilesSkipped) {
    auto path = make_zip("book.cbz", {
        {"ch1/", "", Kind::Directory},
        {"ch1/02.JPG", "2"},
        {"ch1/10.jpg", "10"},
        {"ch1/1.jpg", "1"},
        {"notes.txt", "txt"},
        {"win\\", "", Kind::Directory},  // a directory by its backslash
        {"link.jpg", "ch1/1.jpg", Kind::Symlink},
        {"第2話/Ch 10.webp", "a"},
        {"第2話/Ch 9.avif", "b"},
        {"__MACOSX/ch1/._1.jpg", "mac"},  // no other filter: listed
        {".png", "no extension"},
        {"cover.jpeg.bak", "not a page"},
    });
    // Expected result: names sort in natural order, so digit runs compare by value ("1" before
    // "02" before "10", "Ch 9" before "Ch 10") and case does not split them. The directory
    // entries, the symbolic link, the text file, the bare ".png" and the ".bak" name are left out.
    auto pages = fg::list_archive_pages(path);
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_EQ(names(*pages), (std::vector<std::string>{"__MACOSX/ch1/._1.jpg", "ch1/1.jpg",
                                                       "ch1/02.JPG", "ch1/10.jpg",
                                                       "第2話/Ch 9.avif", "第2話/Ch 10.webp"}));
    EXPECT_EQ(std::get<fg::page_location::ZipEntry>((*pages)[0].location).archive, path);
}

TEST(ZipListing, EqualNamesKeepCentralDirectoryOrder) {
    auto path = make_zip("case.zip", {{"B.jpg", "upper"}, {"b.jpg", "lower"}, {"a.jpg", "a"}});
    auto pages = fg::list_archive_pages(path);
    ASSERT_TRUE(pages) << pages.error();
    // B.jpg and b.jpg rank as equal, so the sort keeps them in the order the archive stores them,
    // which shows it is stable.
    EXPECT_EQ(names(*pages), (std::vector<std::string>{"a.jpg", "B.jpg", "b.jpg"}));
}

TEST(ZipListing, Cp437NamesAreDecodedAndReadBack) {
    // 0x81 is not valid UTF-8 on its own; in code page 437 it is "ü".
    auto path = make_zip("cp437.zip", {{"\x81" "ber.jpg", "umlaut"}, {"plain.jpg", "p"}});
    auto pages = fg::list_archive_pages(path);
    ASSERT_TRUE(pages) << pages.error();
    ASSERT_EQ(names(*pages), (std::vector<std::string>{"plain.jpg", "über.jpg"}));
    // The page's location carries the decoded name "über.jpg", so this read has to match it
    // against decoded names rather than the raw bytes.
    auto bytes = fg::read_page_bytes((*pages)[1].location);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(text(*bytes), "umlaut");
}

TEST(ZipReading, ByExactName) {
    auto path = make_zip("r.zip", {{"dir/Page.jpg", "page data"}, {"第2話.png", "日本"}});
    auto page = fg::read_zip_entry(path, "dir/Page.jpg");
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(text(*page), "page data");
    auto japanese = fg::read_zip_entry(path, "第2話.png");
    ASSERT_TRUE(japanese) << japanese.error();
    EXPECT_EQ(text(*japanese), "日本");

    // Matching is exact: a different case, a name without its folder and an unknown name all fail
    // with the same text.
    for (const char* absent : {"dir/page.jpg", "Page.jpg", "missing.jpg"}) {
        auto r = fg::read_zip_entry(path, absent);
        ASSERT_FALSE(r) << absent;
        EXPECT_EQ(r.error(), "No such file") << absent;
    }
}

TEST(ZipReading, SizeCapAndDamagedData) {
    auto path = make_zip("cap.zip", {{"a.jpg", std::string(100, 'x')}});
    // The size cap is inclusive: a 100-byte entry passes a cap of 100 and is refused at 99, with
    // the text built from the entry size and the cap.
    EXPECT_TRUE(fg::read_zip_entry(path, "a.jpg", 100));
    auto refused = fg::read_zip_entry(path, "a.jpg", 99);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), fg::page_too_large_text(100, 99));

    // Change one byte of the stored data: the CRC check must catch it.
    auto bad = make_zip("crc.zip", {{"a.jpg", "0123456789"}});
    std::string bytes;
    {
        std::ifstream in(bad, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The data is found as plain text in the file, and overwriting one byte in place keeps the
    // file length and offsets intact, so only the checksum no longer matches.
    bytes[bytes.find("0123456789")] = 'X';
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << bytes;
    auto damaged = fg::read_zip_entry(bad, "a.jpg");
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error(), "CRC error");
}

TEST(ZipOpening, ErrorTexts) {
    auto dir = fgtest::temp_dir("zip");
    auto missing = fg::list_archive_pages(dir / "absent.cbz");
    ASSERT_FALSE(missing);
    // A missing archive reports the system's text for the open failure, both when listing and when
    // reading a single page.
    EXPECT_EQ(missing.error(), "No such file or directory");
    auto missing_read = fg::read_page_bytes(fg::page_location::ZipEntry{dir / "absent.cbz", "a.jpg"});
    ASSERT_FALSE(missing_read);
    EXPECT_EQ(missing_read.error(), "No such file or directory");

    std::ofstream(dir / "junk.zip") << "this is not an archive";
    auto junk = fg::list_archive_pages(dir / "junk.zip");
    ASSERT_FALSE(junk);
    // A file that opens but holds no zip structure gives its own text instead of a system one.
    EXPECT_EQ(junk.error(), "Not a zip archive");
}

}  // namespace
