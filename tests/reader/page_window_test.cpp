// Which pages are requested, the bound on decoded pages, and when the reader waits.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "reader/page_window.hpp"
#include "reader_fixture.hpp"

namespace {

using fg::ReadingMode;

// Keeps the returned order, so comparing this result also checks that pages come in index order.
std::vector<std::uint64_t> indices(const std::vector<fg::PageEntry>& entries) {
    std::vector<std::uint64_t> out;
    for (const fg::PageEntry& e : entries) out.push_back(e.index);
    return out;
}

// Sorted set of decoded keys, for checks where order does not matter.
std::set<std::uint64_t> decoded_pages(const fg::ReaderState& r) {
    std::set<std::uint64_t> out;
    for (const auto& kv : r.decoded) out.insert(kv.first);
    return out;
}

using Pages = std::vector<std::uint64_t>;

// Paged modes want current - 1 through current + 3, clipped to the chapter and minus what is
// decoded: at page 10 that is 9 to 13, at 19 only 18 and 19. Decoded keys outside the chapter,
// such as 30, change nothing. The strip wants every undecoded page.
TEST(PageWindow, RequestsOneBackAndThreeAheadOfWhatIsMissing) {
    struct Case {
        const char* name;
        ReadingMode mode;
        std::uint64_t pages, current;
        Pages decoded;
        Pages requested;
    };
    const Case cases[] = {
        {"first page", ReadingMode::SinglePage, 20, 0, {}, {0, 1, 2, 3}},
        {"middle", ReadingMode::SinglePage, 20, 10, {}, {9, 10, 11, 12, 13}},
        {"last page", ReadingMode::SinglePage, 20, 19, {}, {18, 19}},
        {"double uses the same window", ReadingMode::DoublePage, 20, 10, {}, {9, 10, 11, 12, 13}},
        {"decoded pages are skipped", ReadingMode::SinglePage, 20, 10, {9, 11, 30}, {10, 12, 13}},
        {"all there", ReadingMode::SinglePage, 3, 1, {0, 1, 2}, {}},
        {"short chapter", ReadingMode::SinglePage, 2, 0, {}, {0, 1}},
        {"no pages", ReadingMode::SinglePage, 0, 0, {}, {}},
        {"strip loads the rest", ReadingMode::VerticalScroll, 6, 4, {0, 3}, {1, 2, 4, 5}},
        {"strip without pages", ReadingMode::VerticalScroll, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg::ReaderState r = fgtest::reader(c.pages, c.mode, c.current);
        for (std::uint64_t p : c.decoded) r.decoded[p] = fgtest::image(1, 1);
        const std::vector<fg::PageEntry> wanted = fg::request_page_window(r);
        EXPECT_EQ(indices(wanted), c.requested);
        // Each request carries the chapter's own entry for that index, not just the number.
        for (const fg::PageEntry& e : wanted) EXPECT_EQ(e, r.pages[e.index]);
    }
}

// Requesting marks nothing as pending: after moving to page 1, pages 0 to 3 come back along with
// the newly reached 4.
TEST(PageWindow, PagesStillLoadingAreRequestedAgain) {
    fg::ReaderState r = fgtest::reader(20);
    EXPECT_EQ(indices(fg::request_page_window(r)), (Pages{0, 1, 2, 3}));
    fg::next_page(r);
    EXPECT_EQ(indices(fg::request_page_window(r)), (Pages{0, 1, 2, 3, 4}));
}

// The strip asks for all 200 pages in index order and keeps every image it is given, so nothing is
// left loading.
TEST(PageWindow, StripRequestsEveryPageAndKeepsThemAll) {
    fg::ReaderState r = fgtest::reader(200, ReadingMode::VerticalScroll, 100);
    const std::vector<fg::PageEntry> wanted = fg::request_page_window(r);
    ASSERT_EQ(wanted.size(), 200u);
    EXPECT_TRUE(std::is_sorted(wanted.begin(), wanted.end(),
                               [](const auto& a, const auto& b) { return a.index < b.index; }));
    const fg::Instant now = fg::Clock::now();
    for (const fg::PageEntry& e : wanted) fg::store_page_image(r, e.index, fgtest::image(1, 1), now);
    EXPECT_EQ(r.decoded.size(), 200u);
    EXPECT_FALSE(fg::reader_pages_loading(r));

    // Back in a paged mode the cache shrinks only when the next page arrives.
    fg::set_reading_mode(r, ReadingMode::SinglePage);
    EXPECT_EQ(r.decoded.size(), 200u);
    fg::store_page_image(r, 100, fgtest::image(1, 1), now);
    // A paged mode keeps eight pages; storing page 100 drops the 192 farthest from it.
    EXPECT_EQ(r.decoded.size(), 8u);
    // The nearest seven and one of the two pages four away.
    for (std::uint64_t p : decoded_pages(r)) EXPECT_LE(p > 100 ? p - 100 : 100 - p, 4u);
}

// Current page 8 with pages 0 to 8 decoded and fading. Storing 9 makes ten, so the two farthest, 0
// at distance 8 and 1 at 7, go with their fades, while 9 gets a fade of its own.
TEST(PageWindow, EvictionDropsTheFarthestPagesAndTheirFades) {
    fg::ReaderState r = fgtest::reader(20, ReadingMode::SinglePage, 8);
    const fg::Instant now = fg::Clock::now();
    for (std::uint64_t p = 0; p <= 8; ++p) {
        r.decoded[p] = fgtest::image(1, 1);
        r.page_fades.start_animation_by_id(p, now);
    }
    EXPECT_TRUE(fg::store_page_image(r, 9, fgtest::image(1, 1), now));
    EXPECT_EQ(decoded_pages(r), (std::set<std::uint64_t>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(r.page_fades.contains(std::uint64_t{0}));
    EXPECT_FALSE(r.page_fades.contains(std::uint64_t{1}));
    EXPECT_TRUE(r.page_fades.contains(std::uint64_t{9}));

    // The page that just arrived goes itself when it is the farthest.
    r.current_page = 5;
    EXPECT_TRUE(fg::store_page_image(r, 19, fgtest::image(1, 1), now));
    EXPECT_EQ(decoded_pages(r), (std::set<std::uint64_t>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(r.page_fades.contains(std::uint64_t{19}));
}

// Nine pages, 2 to 10, around current page 6: both ends are 4 away, exactly one is dropped to
// reach eight, and the test accepts either.
TEST(PageWindow, EquallyFarPagesLoseExactlyOne) {
    fg::ReaderState r = fgtest::reader(20, ReadingMode::DoublePage, 6);
    fgtest::decode_range(r, 2, 10);
    fg::evict_far_pages(r);
    const std::set<std::uint64_t> kept = decoded_pages(r);
    EXPECT_EQ(kept.size(), 8u);
    EXPECT_NE(kept.contains(2), kept.contains(10));
    for (std::uint64_t p = 3; p <= 9; ++p) EXPECT_TRUE(kept.contains(p)) << p;
}

// A second image for page 2 replaces the first and restarts its fade at t1, so progress is 0 at t1
// and complete a second later.
TEST(PageWindow, ArrivalsReplaceAndRefade) {
    fg::ReaderState r = fgtest::reader(5);
    const fg::Instant t0 = fg::Clock::now();
    const fg::Instant t1 = t0 + std::chrono::milliseconds(500);
    fg::store_page_image(r, 2, fgtest::image(1, 1), t0);
    const ui::ImageHandle second = fgtest::image(2, 2);
    fg::store_page_image(r, 2, second, t1);
    EXPECT_EQ(r.decoded.at(2), second);
    // The second copy fades in from its own arrival.
    EXPECT_FLOAT_EQ(r.page_fades.animation_progress_by_id(2, t1), 0.0f);
    EXPECT_FLOAT_EQ(r.page_fades.animation_progress_by_id(2, t1 + std::chrono::seconds(1)), 1.0f);

    // An answer for a page this chapter does not have is not kept.
    EXPECT_FALSE(fg::store_page_image(r, 5, fgtest::image(1, 1), t1));
    EXPECT_FALSE(r.decoded.contains(5));
    EXPECT_FALSE(r.page_fades.contains(std::uint64_t{5}));
}

// Loading means a shown page is missing: the current page in single mode, current and next in
// double except a lone last page, and every index in the strip. With the stray page 7 there are
// three decoded entries, yet page 1 is still missing.
TEST(PageWindow, WaitingForShownPages) {
    struct Case {
        const char* name;
        ReadingMode mode;
        std::uint64_t pages, current;
        Pages decoded;
        bool loading;
    };
    const Case cases[] = {
        {"no pages", ReadingMode::SinglePage, 0, 0, {}, false},
        {"single shown", ReadingMode::SinglePage, 5, 2, {2}, false},
        {"single missing", ReadingMode::SinglePage, 5, 2, {1, 3}, true},
        {"double both", ReadingMode::DoublePage, 5, 2, {2, 3}, false},
        {"double next missing", ReadingMode::DoublePage, 5, 2, {2}, true},
        {"double current missing", ReadingMode::DoublePage, 5, 2, {3}, true},
        {"double last page alone", ReadingMode::DoublePage, 5, 4, {4}, false},
        {"strip complete", ReadingMode::VerticalScroll, 3, 0, {0, 1, 2}, false},
        {"strip missing one", ReadingMode::VerticalScroll, 3, 0, {0, 2}, true},
        {"strip with a stray page", ReadingMode::VerticalScroll, 3, 0, {0, 2, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg::ReaderState r = fgtest::reader(c.pages, c.mode, c.current);
        for (std::uint64_t p : c.decoded) r.decoded[p] = fgtest::image(1, 1);
        EXPECT_EQ(fg::reader_pages_loading(r), c.loading);
    }
}

}  // namespace
