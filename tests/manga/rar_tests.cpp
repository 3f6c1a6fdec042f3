// RAR member lists, file-copy references and reading members by position.

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <utility>
#include <vector>

#include "common/test_env.hpp"
#include "manga/fixtures/rar_writer.hpp"
#include "manga/page_bytes.hpp"
#include "manga/page_list.hpp"
#include "manga/rar_archive.hpp"

namespace {

using fgtest::rar::Kind;
using fgtest::rar::Member;
using Listed = std::vector<std::pair<std::string, std::uint64_t>>;

// Collects each page's RAR member name and position, and fails the test unless every page's index
// equals its place in the list. std::get throws std::bad_variant_access if a page is not a RAR
// entry.
Listed listed(const fg::PageList& pages) {
    Listed out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& loc = std::get<fg::page_location::RarEntry>(pages[i].location);
        EXPECT_EQ(pages[i].index, i);
        out.emplace_back(loc.name, loc.position);
    }
    return out;
}

// Writes the fixture bytes under the "rar" temporary folder and returns that path, so listings and
// reads can open it.
std::filesystem::path save(const char* name, const std::string& bytes) {
    auto path = fgtest::temp_dir("rar") / name;
    fgtest::rar::save(path, bytes);
    return path;
}

// Copies the page bytes into a string so results compare against plain text literals.
std::string text(const fg::PageBytes& b) { return {b.begin(), b.end()}; }

// The members both formats can hold: a directory, a backslash name, numbers
// and Japanese names, a text file and a symbolic link.
const std::vector<Member> kCommon = {
    {"dir", "", Kind::Directory},
    {"dir\\a.jpg", "A"},
    {"dir/b.png", "B"},
    {"notes.txt", "not a page"},
    {"第2話/Ch 10.jpg", "ten"},
    {"第2話/Ch 9.jpg", "nine"},
    {"link.jpg", "", Kind::UnixSymlink, "dir/b.png"},
};

// Positions are each member's index in kCommon: dir is 0 and link.jpg is 6. The backslash in
// member 1 reads as a slash, and natural order puts Ch 9 (position 5) before Ch 10 (position 4).
const Listed kCommonListed = {
    {"dir/a.jpg", 1}, {"dir/b.png", 2}, {"第2話/Ch 9.jpg", 5}, {"第2話/Ch 10.jpg", 4}};

// Members 0, 3 and 6 (the directory, the text file and the link) give no page, so four of the
// seven members are listed.
TEST(RarListing, Rar4SkipsDirectoriesLinksAndOtherFiles) {
    auto path = save("book.cbr", fgtest::rar::write_rar4(kCommon));
    auto pages = fg::list_archive_pages(path);
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_EQ(listed(*pages), kCommonListed);
    // A page carries the path of the archive it was listed from, so it can be read later without
    // other context.
    EXPECT_EQ(std::get<fg::page_location::RarEntry>((*pages)[0].location).archive, path);
}

// The service header comes before kCommon and the hard link goes after it at position 7, so
// neither can shift the positions kCommonListed expects.
TEST(RarListing, Rar5SkipsServiceHeadersHardLinksAndOtherFiles) {
    std::vector<Member> members = {{"CMT", "an archive comment", Kind::Service}};
    members.insert(members.end(), kCommon.begin(), kCommon.end());
    members.push_back({"hard.jpg", "", Kind::HardLink, "dir/b.png"});
    auto path = save("book.cbr", fgtest::rar::write_rar5(members));
    auto pages = fg::list_archive_pages(path);
    ASSERT_TRUE(pages) << pages.error();
    // The service header is not a member, so positions are those of kCommon.
    EXPECT_EQ(listed(*pages), kCommonListed);
}

TEST(RarListing, Rar5FileCopiesPointAtTheirSource) {
    auto path = save("copies.rar", fgtest::rar::write_rar5({
        {"a.jpg", "first a"},                         // 0
        {"b.jpg", "", Kind::FileCopy, "a.jpg"},       // 1 -> 0 (found backwards)
        {"c.jpg", "", Kind::FileCopy, "sub\\z.jpg/"}, // 2 -> 5 (found forwards, normalised)
        {"d.jpg", "", Kind::FileCopy, "missing.jpg"}, // 3: no target member
        {"e.jpg", "", Kind::FileCopy, "link.jpg"},    // 4: a link is no source
        {"sub/z.jpg", "zed"},                         // 5
        {"link.jpg", "", Kind::UnixSymlink, "a.jpg"}, // 6
        {"sub", "", Kind::Directory},                 // 7
        {"f.jpg", "", Kind::FileCopy, "sub"},         // 8: a directory is no source
        {"a.jpg", "second a"},                        // 9
        {"g.txt", "", Kind::FileCopy, "a.jpg"},       // 10: own name is not a page
        {"h.jpg", "", Kind::FileCopy, "a.jpg"},       // 11 -> 9 (nearest before it)
    }));
    auto pages = fg::list_archive_pages(path);
    ASSERT_TRUE(pages) << pages.error();
    // Both a.jpg members are kept, ordered by position. Each copy keeps its own name but takes its
    // source's position. d, e, f and g give no page, and neither does the link.
    EXPECT_EQ(listed(*pages), (Listed{{"a.jpg", 0}, {"a.jpg", 9}, {"b.jpg", 0}, {"c.jpg", 5},
                                      {"h.jpg", 9}, {"sub/z.jpg", 5}}));

    // In the sorted list, pages 3 and 4 are c.jpg and h.jpg. Reading them must return the source
    // members' bytes, which shows the stored source positions are used.
    auto c = fg::read_page_bytes((*pages)[3].location);
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(text(*c), "zed");
    auto h = fg::read_page_bytes((*pages)[4].location);
    ASSERT_TRUE(h) << h.error();
    EXPECT_EQ(text(*h), "second a");
}

// Our positions must be libarchive's own numbering, service headers and all.
TEST(RarListing, PositionsAgreeWithLibarchiveEnumeration) {
    auto path = save("agree.rar", fgtest::rar::write_rar5({
        {"CMT", "c", Kind::Service}, {"x", "", Kind::Directory}, {"QO", "q", Kind::Service},
        {"x/1.jpg", "one"}, {"x/2.jpg", "", Kind::FileCopy, "x/1.jpg"}}));
    // Reads the archive directly with libarchive to get the reference numbering, in which the two
    // service headers do not appear.
    std::vector<std::string> names;
    archive* a = archive_read_new();
    archive_read_support_format_rar5(a);
    ASSERT_EQ(archive_read_open_filename(a, path.c_str(), 4096), ARCHIVE_OK);
    archive_entry* e;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) names.push_back(archive_entry_pathname(e));
    archive_read_free(a);
    ASSERT_EQ(names, (std::vector<std::string>{"x", "x/1.jpg", "x/2.jpg"}));

    // list_rar_members must report the same three members in the same order: the directory, a
    // plain file, and the file copy, which is flagged as a link and keeps its target name.
    auto members = fg::list_rar_members(path);
    ASSERT_TRUE(members) << members.error();
    ASSERT_EQ(members->size(), 3u);
    EXPECT_TRUE((*members)[0].directory);
    EXPECT_FALSE((*members)[1].link);
    EXPECT_TRUE((*members)[2].link);
    EXPECT_EQ((*members)[2].copy_target, "x/1.jpg");
}

TEST(RarReading, MembersByPositionInBothFormats) {
    // Runs the same checks on a RAR 4 and a RAR 5 archive built from kCommon.
    for (auto* write : {&fgtest::rar::write_rar4, &fgtest::rar::write_rar5}) {
        auto path = save("read.rar", (*write)(kCommon));
        auto pages = fg::list_archive_pages(path);
        ASSERT_TRUE(pages) << pages.error();
        std::vector<std::string> data;
        for (const auto& p : *pages) {
            auto bytes = fg::read_page_bytes(p.location);
            ASSERT_TRUE(bytes) << bytes.error();
            data.push_back(text(*bytes));
        }
        // Bytes come back in listing order, so "nine" (position 5) comes before "ten" (position
        // 4).
        EXPECT_EQ(data, (std::vector<std::string>{"A", "B", "nine", "ten"}));

        // kCommon's seven members are numbered 0 to 6, so position 7 is one past the last.
        auto beyond = fg::read_rar_member(path, kCommon.size());
        ASSERT_FALSE(beyond);
        EXPECT_EQ(beyond.error(), "RAR entry not found");
        // `name` plays no part in finding the member.
        auto by_position = fg::read_page_bytes(fg::page_location::RarEntry{path, "whatever", 2});
        ASSERT_TRUE(by_position);
        // Position 2 in kCommon is dir/b.png, whose data is "B".
        EXPECT_EQ(text(*by_position), "B");
    }
}

TEST(RarReading, SizeCapRefusesLargerMembers) {
    auto path = save("cap.rar", fgtest::rar::write_rar5({{"a.jpg", std::string(100, 'x')}}));
    // The cap is inclusive: a 100-byte member passes a cap of 100 and fails at 99 with the shared
    // too-large text.
    EXPECT_TRUE(fg::read_rar_member(path, 0, 100));
    auto refused = fg::read_rar_member(path, 0, 99);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), fg::page_too_large_text(100, 99));
}

TEST(RarReading, TruncatedDataFailsWithTheReaderText) {
    std::string bytes = fgtest::rar::write_rar4({{"a.jpg", std::string(1000, 'x')}});
    // Dropping the last 500 bytes of the archive leaves its only member incomplete.
    auto path = save("cut.rar", bytes.substr(0, bytes.size() - 500));
    auto listing = fg::list_archive_pages(path);
    ASSERT_FALSE(listing);  // no partial list
    EXPECT_FALSE(listing.error().empty());
    auto read = fg::read_page_bytes(fg::page_location::RarEntry{path, "a.jpg", 0});
    ASSERT_FALSE(read);
    EXPECT_FALSE(read.error().empty());
}

TEST(RarOpening, ErrorTexts) {
    // Listing this eight-byte file must fail with the fixed RAR 1.4 text rather than a reader
    // error.
    auto rar14 = save("old.cbr", std::string("RE~^\x01\x02\x03\x04", 8));
    auto old = fg::list_archive_pages(rar14);
    ASSERT_FALSE(old);
    EXPECT_EQ(old.error(), "RAR 1.4 archives are not supported");

    auto missing = fg::list_rar_members(fgtest::temp_dir("rar") / "absent.rar");
    ASSERT_FALSE(missing);
    // The missing-file text comes from the operating system, so the test only checks that it
    // appears somewhere in the message.
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();

    std::string header_damaged = fgtest::rar::write_rar5({{"a.jpg", "A"}});
    // find returns the first occurrence of the name. That lies in the file header, because the
    // member data "A" cannot contain it.
    header_damaged[header_damaged.find("a.jpg")] ^= 1;  // the file header's CRC no longer matches
    auto damaged = fg::list_archive_pages(save("damaged.rar", header_damaged));
    ASSERT_FALSE(damaged);
    EXPECT_FALSE(damaged.error().empty());
}

}  // namespace
