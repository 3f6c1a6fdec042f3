/*
 * Checks the pure rules behind the library and details screens. These cover truncation by display
 * columns, card grid sizes for a window width, reading progress and completion, summary and notice
 * texts, which chapter the read button targets and with what label, and the details figures. Three
 * helpers build the inputs: chapters with a page count and last-read page, chaptered manga whose
 * total_pages is the sum over their chapters, and flat manga with a source and last-read page.
 * Every test calls the functions directly on these values, with no window or update loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/details_screen.hpp"
#include "app/library_screen.hpp"
#include "app/widgets_common.hpp"

namespace {

using fg::Chapter;
using fg::Manga;

// Page paths are placeholders. The tests vary only the page count, the last-read page and the
// name.
Chapter chapter(std::size_t pages, std::uint64_t last_read, std::string name = "c") {
    Chapter c;
    c.name = std::move(name);
    for (std::size_t i = 0; i < pages; ++i) c.pages.push_back("/m/p" + std::to_string(i) + ".jpg");
    c.last_read_page = last_read;
    return c;
}

// total_pages is summed before the chapters are moved into the manga, since the moved-from vector
// could no longer be read.
Manga with_chapters(std::vector<Chapter> chapters, std::optional<std::uint64_t> last = std::nullopt) {
    Manga m;
    m.id = "0123456789abcdef";
    m.title = "T";
    m.source = fg::MangaSource::folder("/m/T");
    for (const auto& c : chapters) m.total_pages += c.pages.size();
    m.chapters = std::move(chapters);
    m.last_read_chapter = last;
    return m;
}

// No chapter list is set, so progress comes from total_pages and last_read_page alone.
Manga flat(std::uint64_t pages, std::uint64_t last, fg::MangaSource src = fg::MangaSource::archive("/m/a.cbz")) {
    Manga m;
    m.id = "fedcba9876543210";
    m.title = "Flat";
    m.source = std::move(src);
    m.total_pages = pages;
    m.last_read_page = last;
    return m;
}

// The limit counts display columns, and the ellipsis takes one. "abcdef" at 5 keeps four letters
// plus the ellipsis, and limits 1 and 0 both give a lone ellipsis. Text that already fits is
// returned unchanged.
TEST(Truncate, ColumnsTable) {
    struct Case { std::string text; std::size_t limit; std::string want; };
    const Case cases[] = {
        {"", 5, ""},
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "abcd…"},
        {"abcdef", 1, "…"},
        {"abcdef", 0, "…"},
        {"日本語です", 10, "日本語です"},       // 5 wide characters fill 10 columns exactly
        {"日本語ですね", 10, "日本語で…"},      // prefix may use only 9 columns
        {"한국어abc", 6, "한국…"},
        {"a日b", 3, "a…"},                     // the wide character would reach column 3
        {"ｱｲｳ", 3, "ｱｲｳ"},                     // half-width katakana count one column
        {"ＡＢ", 3, "Ａ…"},                      // full-width forms count two
    };
    for (const auto& c : cases)
        EXPECT_EQ(fg::truncate_with_ellipsis(c.text, c.limit), c.want) << c.text << " / " << c.limit;
}

// Code points at the edges of the wide ranges count two columns. Those just past an edge, and an
// accented Latin letter, count one.
TEST(Truncate, WideRangesEdges) {
    for (char32_t c : {U'\u1100', U'\u115F', U'\u2329', U'\u2E80', U'\uA4CF', U'\uAC00', U'\uD7A3',
                       U'\uF900', U'\uFE10', U'\uFE30', U'\uFF00', U'\uFF60', U'\uFFE0', U'\uFFE6'})
        EXPECT_EQ(fg::display_columns(c), 2) << std::hex << static_cast<unsigned>(c);
    for (char32_t c : {U'\u10FF', U'\u1160', U'\u232B', U'\uA4D0', U'\uD7A4', U'\uFE1A', U'\uFF61', U'\uFFE7', U'é'})
        EXPECT_EQ(fg::display_columns(c), 1) << std::hex << static_cast<unsigned>(c);
}

// At 1280 px the content is 1216 wide with 7 columns and a cell near 158.29. A 10 px window clamps
// the content width to 1 but keeps one column and a title limit of 1. The last two lines show that
// a second column first appears one pixel wider.
TEST(CardGeometry, WindowWidths) {
    const auto g = fg::card_geometry(1280);
    EXPECT_EQ(g.content_width, 1216.0f);
    EXPECT_EQ(g.columns, 7);
    EXPECT_NEAR(g.cell, 158.2857f, 1e-3);
    EXPECT_NEAR(g.cell * 242.0f / 168.0f, 228.0f, 0.1f);
    EXPECT_EQ(g.title_limit, 17u);
    EXPECT_EQ(g.count_limit, 21u);
    const auto tiny = fg::card_geometry(10);
    EXPECT_EQ(tiny.content_width, 1.0f);
    EXPECT_EQ(tiny.columns, 1);
    EXPECT_EQ(tiny.title_limit, 1u);
    EXPECT_EQ(fg::card_geometry(64 + 168).columns, 1);
    EXPECT_EQ(fg::card_geometry(64 + 169).columns, 2);
}

// Read pages equal last_read_page, except that the last page counts the whole chapter: page 5 of
// 20 gives 5 and page 19 gives 20. Values past the end clamp to the page count. The manga fraction
// is read pages over all pages: chapters (10, 9) and (10, 0) give 10 / 20 = 0.5.
TEST(Progress, ReadPagesAndFraction) {
    EXPECT_EQ(fg::chapter_read_pages(chapter(20, 5)), 5u);    // page 5 read counts 5, not 6
    EXPECT_EQ(fg::chapter_read_pages(chapter(20, 0)), 0u);
    EXPECT_EQ(fg::chapter_read_pages(chapter(20, 19)), 20u);  // the last page finishes it
    EXPECT_EQ(fg::chapter_read_pages(chapter(20, 40)), 20u);
    EXPECT_EQ(fg::chapter_read_pages(chapter(0, 3)), 0u);
    EXPECT_FLOAT_EQ(fg::manga_read_fraction(with_chapters({chapter(10, 9), chapter(10, 0)})), 0.5f);
    EXPECT_TRUE(fg::is_complete(fg::manga_read_fraction(with_chapters({chapter(4, 3), chapter(2, 1)}))));
    EXPECT_EQ(fg::manga_read_fraction(with_chapters({chapter(0, 0)})), 0.0f);
    EXPECT_EQ(fg::manga_read_fraction(flat(10, 0)), 0.0f);     // opened only at its first page
    EXPECT_FLOAT_EQ(fg::manga_read_fraction(flat(10, 4)), 0.4f);
    EXPECT_EQ(fg::manga_read_fraction(flat(0, 4)), 0.0f);
    // emplace leaves a present but empty chapter list, and the flat rule then applies. Page 7 of 8
    // is the last page, which makes the fraction 1.0.
    Manga empty_list = flat(8, 7);
    empty_list.chapters.emplace();
    EXPECT_EQ(fg::manga_read_fraction(empty_list), 1.0f);      // falls back to the flat rule
    // Completion uses a threshold rather than exact 1.0: 0.999 counts as complete, 0.998 does not.
    EXPECT_FALSE(fg::is_complete(0.998f));
    EXPECT_TRUE(fg::is_complete(0.999f));
}

// Flat archives and PDFs count as manga but add no chapters, so the first three entries give "1
// chapter". Scanning appends "Scanning…", and a status line with an error shows only that text.
TEST(LibraryTexts, SummaryAndNotice) {
    std::vector<Manga> entries{with_chapters({chapter(3, 0)}), flat(12, 0), flat(5, 0, fg::MangaSource::pdf("/b.pdf"))};
    EXPECT_EQ(fg::library_summary(entries, false), "3 manga · 1 chapter");
    EXPECT_EQ(fg::library_summary({}, false), "0 manga · 0 chapters");
    entries.push_back(with_chapters({chapter(1, 0), chapter(1, 0)}));
    EXPECT_EQ(fg::library_summary(entries, true), "4 manga · 3 chapters · Scanning…");
    EXPECT_EQ(fg::library_status_line(entries, std::nullopt, true), "4 manga · 3 chapters · Scanning…");
    EXPECT_EQ(fg::library_status_line(entries, std::string("oops"), true), "oops");

    // Notices keep up to 80 characters, and longer text is cut to 80 plus an ellipsis.
    const std::string eighty(80, 'x');
    EXPECT_EQ(fg::notice_line(eighty), eighty);
    EXPECT_EQ(fg::notice_line(eighty + "y"), eighty + "…");
    std::string wide;
    for (int i = 0; i < 81; ++i) wide += "語";  // counted in characters, not bytes or columns
    std::string cut;
    for (int i = 0; i < 80; ++i) cut += "語";
    EXPECT_EQ(fg::notice_line(wide), cut + "…");
}

// The singular or plural follows the count, and zero takes the plural. The failed cover name is
// the last path component, ignoring a trailing slash. When the path is not valid UTF-8, the title
// is used instead.
TEST(LibraryTexts, CardCountAndFailedCoverName) {
    EXPECT_EQ(fg::card_count_line(with_chapters({chapter(3, 0)})), "1 chapter");
    EXPECT_EQ(fg::card_count_line(with_chapters({})), "0 chapters");
    EXPECT_EQ(fg::card_count_line(flat(1, 0)), "1 page");
    EXPECT_EQ(fg::card_count_line(flat(0, 0)), "0 pages");
    EXPECT_EQ(fg::failed_cover_name(flat(1, 0, fg::MangaSource::archive("/x/Vol 1.cbz"))), "Vol 1.cbz");
    EXPECT_EQ(fg::failed_cover_name(flat(1, 0, fg::MangaSource::folder("/x/Series/"))), "Series");
    EXPECT_EQ(fg::failed_cover_name(flat(1, 0, fg::MangaSource::folder("/x/bad\xff"))), "Flat");
}

// One case for read_target: a chapter list and last_read_chapter, with the expected chapter index,
// button label and whether that chapter is marked current.
struct TargetCase {
    const char* what;
    std::vector<Chapter> chapters;
    std::optional<std::uint64_t> last;
    std::size_t chapter;
    const char* label;
    bool current;
};

// A half-read last chapter is the target and is marked current. A complete one moves forward past
// complete chapters to the next unfinished one, as with index 5. When every chapter is complete,
// the label is "Read again" at chapter 0. An empty chapter stops the forward run. With no last
// chapter, or one out of range, the first chapter that is not complete is chosen.
TEST(ReadTarget, Rules) {
    const TargetCase cases[] = {
        {"never opened", {chapter(5, 0), chapter(5, 0)}, std::nullopt, 0, "Start reading", false},
        {"last chapter half read", {chapter(4, 3), chapter(4, 3), chapter(10, 5), chapter(4, 0)}, 2, 2,
         "Continue reading", true},
        {"last chapter complete, run to the next", {chapter(4, 0), chapter(4, 0), chapter(4, 3), chapter(4, 3),
                                                    chapter(4, 3), chapter(4, 0)}, 2, 5, "Continue reading", false},
        {"everything complete", {chapter(2, 1), chapter(2, 1), chapter(2, 1)}, 1, 0, "Read again", false},
        {"later all complete, rule 2 finds a half-read", {chapter(10, 3), chapter(2, 1), chapter(2, 1)}, 1, 0,
         "Continue reading", true},
        {"empty chapter after complete one stops", {chapter(2, 1), chapter(0, 0), chapter(2, 0)}, 0, 1,
         "Continue reading", false},
        {"last chapter has no pages", {chapter(2, 0), chapter(0, 0)}, 1, 1, "Start reading", false},
        {"last chapter opened at page 0", {chapter(2, 1), chapter(5, 0)}, 1, 1, "Start reading", false},
        {"out of range index", {chapter(3, 2), chapter(3, 0)}, 7, 1, "Continue reading", false},
        {"leading empty chapter", {chapter(0, 0), chapter(3, 2)}, std::nullopt, 0, "Start reading", false},
        {"first half-read wins", {chapter(3, 2), chapter(3, 1), chapter(3, 0)}, std::nullopt, 1,
         "Continue reading", true},
    };
    for (const auto& c : cases) {
        const auto t = fg::read_target(with_chapters(c.chapters, c.last));
        ASSERT_TRUE(t) << c.what;
        EXPECT_EQ(t->chapter, c.chapter) << c.what;
        EXPECT_EQ(t->label, c.label) << c.what;
        EXPECT_EQ(t->marks_current, c.current) << c.what;
    }
    // Flat manga and an empty chapter list have no target.
    EXPECT_FALSE(fg::read_target(flat(3, 0)));
    EXPECT_FALSE(fg::read_target(with_chapters({})));
}

// Percent rounds halves away from zero, so 0.125 gives 13. Chapter (200, 57) has a fraction of
// 0.285, which must give 29 despite binary error. In the figures, (100, 50) and (100, 7) make 57
// of 200 read, which is 29%. Manga built by with_chapters have a folder source.
TEST(Details, ChapterRulesAndTexts) {
    EXPECT_EQ(fg::chapter_name_limit(1280), 113u);
    EXPECT_EQ(fg::chapter_name_limit(100), 7u);  // the name keeps at least 60 px
    EXPECT_FLOAT_EQ(fg::chapter_fraction(chapter(8, 4)), 0.5f);
    EXPECT_TRUE(fg::chapter_complete(chapter(8, 7)));
    EXPECT_EQ(fg::chapter_fraction(chapter(0, 2)), 0.0f);
    EXPECT_EQ(fg::percent(0.125f), 13);  // half away from zero
    // Exact halves whose fraction is not exact in binary still round up.
    EXPECT_EQ(fg::percent(fg::chapter_fraction(chapter(200, 57))), 29);
    EXPECT_EQ(fg::manga_figures(with_chapters({chapter(100, 50), chapter(100, 7)})),
              "2 chapters · 200 pages · 29% read");
    EXPECT_EQ(fg::percent(0.0f), 0);
    EXPECT_EQ(fg::manga_figures(with_chapters({chapter(1, 0)})), "1 chapter · 1 page · 0% read");
    EXPECT_EQ(fg::manga_figures(with_chapters({chapter(10, 5), chapter(10, 0)})), "2 chapters · 20 pages · 25% read");
    EXPECT_EQ(fg::source_kind_line(flat(1, 0)), "MANGA · ARCHIVE");
    EXPECT_EQ(fg::source_kind_line(flat(1, 0, fg::MangaSource::pdf("/p.pdf"))), "MANGA · PDF");
    EXPECT_EQ(fg::source_kind_line(with_chapters({})), "MANGA · FOLDER");
}

}  // namespace
