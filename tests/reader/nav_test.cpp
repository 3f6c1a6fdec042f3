// Building the reader, page steps, zoom, reading modes, scroll tracking and drag panning.

#include <gtest/gtest.h>

#include <functional>

#include "reader/reader_nav.hpp"
#include "reader_fixture.hpp"

namespace {

using fg::ReadingMode;

// Builds a scroll report: absolute.y is the scroll offset, bounds gives the visible size, and
// content_bounds gives the full scrollable height.
ui::Viewport report(float offset, float width, float height, float content_height) {
    ui::Viewport v;
    v.absolute = {0, offset};
    v.bounds = {0, 40, width, height};
    v.content_bounds = {0, 0, width, content_height};
    return v;
}

TEST(ReaderNav, NewReaderClampsTheStartPageAndCopiesThePrefs) {
    struct Case {
        std::uint64_t pages, start, expected;
    };
    // The start page clamps to the last page; with no pages it becomes 0.
    for (const Case c : {Case{10, 25, 9}, Case{10, 3, 3}, Case{10, 9, 9}, Case{0, 4, 0}}) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(fgtest::reader(c.pages, ReadingMode::SinglePage, c.start).current_page, c.expected);
    }

    fg::ReaderPrefs prefs{fg::FitMode::FitWidth, ReadingMode::VerticalScroll,
                          fg::Direction::RightToLeft, fg::Spacing::WithoutSpace, 2.5f};
    fg::ReaderState r = fg::reader_state_new("id", "Manga", std::string("ch.cbz"),
                                             fgtest::pages(4), 2, std::nullopt, std::nullopt, prefs);
    EXPECT_EQ(r.manga_id, "id");
    EXPECT_EQ(r.title, "Manga");
    EXPECT_EQ(r.subtitle, "ch.cbz");
    EXPECT_EQ(r.page_count, 4u);
    EXPECT_EQ(r.pages, fgtest::pages(4));
    EXPECT_FALSE(r.chapter);
    EXPECT_FALSE(r.chapter_count);
    // All five preferences are copied into their matching fields.
    EXPECT_EQ((fg::ReaderPrefs{r.fit_mode, r.reading_mode, r.direction, r.spacing, r.zoom}), prefs);
    EXPECT_TRUE(r.toolbar_visible);
    EXPECT_FALSE(r.ocr_overlay);
    // Opening in the strip scrolls nothing: no anchor, no viewport yet.
    EXPECT_FALSE(r.scroll_anchor);
    EXPECT_FALSE(r.viewport);
    EXPECT_TRUE(r.drag.is_idle());
    EXPECT_TRUE(r.decoded.empty());
}

TEST(ReaderNav, PageStepsStopAtBothEnds) {
    struct Case {
        const char* name;
        ReadingMode mode;
        std::uint64_t pages, from, next, previous;
    };
    // Double-page steps move two pages, clamped to the last page going forward and to 0 going
    // back. From 5 of 7, 5 + 2 = 7 clamps to 6; from 1, going back stops at 0. Single and strip
    // steps move one page, and with no pages both steps stay at 0.
    const Case cases[] = {
        {"double middle", ReadingMode::DoublePage, 7, 4, 6, 2},
        {"double last", ReadingMode::DoublePage, 7, 6, 6, 4},
        {"double odd start", ReadingMode::DoublePage, 7, 5, 6, 3},
        {"double second page", ReadingMode::DoublePage, 7, 1, 3, 0},
        {"double one before last of ten", ReadingMode::DoublePage, 10, 9, 9, 7},
        {"single", ReadingMode::SinglePage, 10, 0, 1, 0},
        {"single last", ReadingMode::SinglePage, 10, 9, 9, 8},
        {"strip", ReadingMode::VerticalScroll, 10, 4, 5, 3},
        {"no pages", ReadingMode::DoublePage, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg::ReaderState r = fgtest::reader(c.pages, c.mode, c.from);
        fg::next_page(r);
        EXPECT_EQ(r.current_page, c.next);
        r.current_page = c.from;
        fg::previous_page(r);
        EXPECT_EQ(r.current_page, c.previous);
    }
}

TEST(ReaderNav, ChapterNeighbours) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> chapter, count;
        bool previous, next;
    };
    // Previous needs a chapter index above 0, next needs index + 1 below the count, and an unknown
    // chapter or count allows neither.
    const Case cases[] = {
        {"first of three", 0, 3, false, true},
        {"middle", 1, 3, true, true},
        {"last", 2, 3, true, false},
        {"only chapter", 0, 1, false, false},
        {"no chapters", std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg::ReaderState r = fg::reader_state_new("m", "T", std::nullopt, fgtest::pages(2), 0,
                                                 c.chapter, c.count, {});
        EXPECT_EQ(fg::has_previous_chapter(r), c.previous);
        EXPECT_EQ(fg::has_next_chapter(r), c.next);
    }
}

TEST(ReaderNav, ZoomStepsMultiplyStepByStepWithinBounds) {
    fg::ReaderState r = fgtest::reader(1);
    // Each step multiplies by 1.25, which is exact in binary, so plain equality holds; 3.8147 ×
    // 1.25 ≈ 4.77 is capped at 4.0.
    const float up[] = {1.25f, 1.5625f, 1.953125f, 2.44140625f, 3.0517578125f, 3.814697265625f,
                        4.0f, 4.0f};
    for (float expected : up) {
        fg::zoom_in(r);
        EXPECT_EQ(r.zoom, expected);
    }
    fg::reset_zoom(r);
    EXPECT_EQ(r.zoom, 1.0f);
    // Zooming out multiplies by 0.8, which is not exact, hence FLOAT_EQ; the floor is 0.25.
    const float down[] = {0.8f, 0.64f, 0.512f, 0.4096f, 0.32768f, 0.262144f, 0.25f, 0.25f};
    for (float expected : down) {
        fg::zoom_out(r);
        EXPECT_FLOAT_EQ(r.zoom, expected);
    }
    EXPECT_EQ(r.zoom, 0.25f);

    // A stored zoom outside the range is only brought back by a step.
    r.zoom = 10.0f;
    // zoom_in caps 10 × 1.25 = 12.5 at 4.
    fg::zoom_in(r);
    EXPECT_EQ(r.zoom, 4.0f);
    r.zoom = 10.0f;
    // zoom_out applies only the 0.25 floor, so 10 × 0.8 = 8 is kept.
    fg::zoom_out(r);
    EXPECT_EQ(r.zoom, 8.0f);
}

TEST(ReaderNav, SettingsRescrollOnlyAnAnchoredStrip) {
    using Op = std::function<std::optional<ui::ScrollTo>(fg::ReaderState&)>;
    const std::pair<const char*, Op> ops[] = {
        {"zoom in", fg::zoom_in},
        {"zoom out", fg::zoom_out},
        {"reset zoom", fg::reset_zoom},
        {"fit", [](fg::ReaderState& r) { return fg::set_fit_mode(r, fg::FitMode::FitWidth); }},
        {"spacing", [](fg::ReaderState& r) {
             return fg::set_page_spacing(r, fg::Spacing::WithoutSpace);
         }},
    };
    struct State {
        const char* name;
        ReadingMode mode;
        bool anchored;
        bool scrolls;
    };
    // A scroll comes back only from the strip with an anchor; a double-page reader holding an
    // anchor left over from the strip does not scroll.
    const State states[] = {
        {"single", ReadingMode::SinglePage, false, false},
        {"double with a stale anchor", ReadingMode::DoublePage, true, false},
        {"strip before its first anchor", ReadingMode::VerticalScroll, false, false},
        {"anchored strip", ReadingMode::VerticalScroll, true, true},
    };
    for (const auto& [op_name, op] : ops) {
        for (const State& s : states) {
            SCOPED_TRACE(std::string(op_name) + " / " + s.name);
            fg::ReaderState r = fgtest::reader(5, s.mode);
            if (s.anchored) r.scroll_anchor = fg::ScrollAnchor{2, 0.0f};
            const auto scroll = op(r);
            EXPECT_EQ(scroll.has_value(), s.scrolls);
            if (scroll) {
                // Only the vertical position is set, aimed at the reader's scroll area.
                EXPECT_EQ(scroll->id, "reader-scroll");
                EXPECT_FALSE(scroll->x);
            }
        }
    }
}

TEST(ReaderNav, EqualSpacingChangesNothing) {
    fg::ReaderState r = fgtest::reader(5, ReadingMode::VerticalScroll);
    r.scroll_anchor = fg::ScrollAnchor{2, 0.0f};
    // The spacing already in use gives no change and no scroll, even in an anchored strip.
    EXPECT_FALSE(fg::set_page_spacing(r, fg::Spacing::WithSpace));
    EXPECT_EQ(r.spacing, fg::Spacing::WithSpace);
}

TEST(ReaderNav, EnteringTheStripScrollsToTheCurrentPageThenToTheRealSize) {
    fg::ReaderState r = fgtest::reader(20, ReadingMode::SinglePage, 12);
    // Entering the strip anchors at the top of the current page and returns a scroll to it.
    const auto enter = fg::set_reading_mode(r, ReadingMode::VerticalScroll);
    ASSERT_TRUE(enter);
    EXPECT_EQ(r.scroll_anchor, (fg::ScrollAnchor{12, 0.0f}));
    // No viewport reported yet: 1000 x 1400, so each page is 1400 high plus a 6 gap.
    EXPECT_FLOAT_EQ(*enter->y, 12 * 1406.0f);

    // The first report brings the same place back at the real size.
    const auto again = fg::track_scroll_position(r, report(0, 700, 600, 20 * 606));
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(*again->y, 12 * 606.0f);
    EXPECT_EQ(r.scroll_anchor, (fg::ScrollAnchor{12, 0.0f}));
    EXPECT_EQ(r.viewport, (ui::Size{700, 600}));

    // Choosing the strip while in it re-anchors at the top of the anchored page.
    r.scroll_anchor = fg::ScrollAnchor{5, 0.5f};
    r.current_page = 9;
    // Re-choosing the strip drops the fraction and makes the anchor's page current, overriding the
    // 9 set above.
    const auto reenter = fg::set_reading_mode(r, ReadingMode::VerticalScroll);
    ASSERT_TRUE(reenter);
    EXPECT_EQ(r.scroll_anchor, (fg::ScrollAnchor{5, 0.0f}));
    EXPECT_EQ(r.current_page, 5u);
    EXPECT_FLOAT_EQ(*reenter->y, 5 * 606.0f);
}

TEST(ReaderNav, LeavingTheStripMakesTheAnchoredPageCurrent) {
    fg::ReaderState r = fgtest::reader(10, ReadingMode::VerticalScroll);
    r.scroll_anchor = fg::ScrollAnchor{7, 0.3f};
    r.viewport = ui::Size{700, 600};
    fg::next_page(r);  // moves the counter only
    EXPECT_EQ(r.current_page, 1u);
    // No scroll outside the strip, and the anchor's page replaces the counter's 1.
    EXPECT_FALSE(fg::set_reading_mode(r, ReadingMode::DoublePage));
    EXPECT_EQ(r.current_page, 7u);
    // Anchor and viewport stay for a later return to the strip.
    EXPECT_EQ(r.scroll_anchor, (fg::ScrollAnchor{7, 0.3f}));
    EXPECT_EQ(r.viewport, (ui::Size{700, 600}));

    // The anchor is not read again outside the strip.
    r.current_page = 2;
    // Going from double to single keeps current_page 2 and ignores the stored anchor at 7.
    EXPECT_FALSE(fg::set_reading_mode(r, ReadingMode::SinglePage));
    EXPECT_EQ(r.current_page, 2u);

    // An anchor past the last page is clamped.
    fg::ReaderState short_list = fgtest::reader(4, ReadingMode::VerticalScroll);
    short_list.scroll_anchor = fg::ScrollAnchor{50, 0.0f};
    // Anchor 50 among 4 pages becomes page 3.
    fg::set_reading_mode(short_list, ReadingMode::SinglePage);
    EXPECT_EQ(short_list.current_page, 3u);
}

TEST(ReaderNav, ScrollTargetClampsPageAndFraction) {
    fg::ReaderState r = fgtest::reader(3, ReadingMode::VerticalScroll);
    r.viewport = ui::Size{700, 980};  // pages 980 high, tops 0, 986, 1972
    struct Case {
        std::uint64_t page;
        float fraction;
        float target;
    };
    // Page 9 clamps to the last page 2, fraction 1.7 clamps to 1 (the page's bottom), and -1
    // clamps to 0.
    for (const Case c : {Case{1, 0.5f, 986 + 490}, Case{9, 0.0f, 1972}, Case{2, 1.7f, 1972 + 980},
                         Case{0, -1.0f, 0}}) {
        SCOPED_TRACE(c.page);
        r.scroll_anchor = fg::ScrollAnchor{c.page, c.fraction};
        EXPECT_FLOAT_EQ(*fg::scroll_to_current_page(r).y, c.target);
    }
    // Without an anchor, the target is the top of current_page.
    r.scroll_anchor.reset();
    r.current_page = 2;
    EXPECT_FLOAT_EQ(*fg::scroll_to_current_page(r).y, 1972);
    // With no pages, the target is 0.
    EXPECT_FLOAT_EQ(*fg::scroll_to_current_page(fgtest::reader(0)).y, 0);
}

TEST(ReaderNav, OffsetOfAReportStaysInTheScrollRange) {
    // The offset clamps to content height minus visible height: 1500 becomes 2000 − 1000 = 1000,
    // and content shorter than the view leaves only 0.
    EXPECT_FLOAT_EQ(fg::viewport_offset_y(report(500, 700, 1000, 2000)), 500);
    EXPECT_FLOAT_EQ(fg::viewport_offset_y(report(1500, 700, 1000, 2000)), 1000);
    EXPECT_FLOAT_EQ(fg::viewport_offset_y(report(30, 700, 1000, 800)), 0);
}

TEST(ReaderNav, ReportsReanchorOnThePageUnderTheTop) {
    // Ten undecoded pages in a 700 x 980 viewport: 980 high, tops every 986.
    const float content = 10 * 980 + 9 * 6;
    struct Case {
        const char* name;
        float offset;
        std::uint64_t page;
        float fraction;
    };
    // The page under the top edge wins. 1500 lies in page 1 (986 to 1966) at (1500 − 986) / 980 ≈
    // 0.52. 982 falls in the gap after page 0 and counts as page 1's top. At the bottom, 9854 − 9
    // × 986 = 980 gives fraction 1.
    const Case cases[] = {
        {"top", 0, 0, 0.0f},
        {"inside page 1", 1500, 1, (1500 - 986) / 980.0f},
        {"in the gap below page 0", 982, 1, 0.0f},
        {"exactly at page 1", 986, 1, 0.0f},
        {"bottom of the strip", content, 9, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg::ReaderState r = fgtest::reader(10, ReadingMode::VerticalScroll);
        // The real content is taller (chapter buttons), so the offset can pass the last page.
        EXPECT_FALSE(fg::track_scroll_position(r, report(c.offset, 700, 980, content + 2000)));
        ASSERT_TRUE(r.scroll_anchor);
        EXPECT_EQ(r.scroll_anchor->page, c.page);
        EXPECT_FLOAT_EQ(r.scroll_anchor->fraction, c.fraction);
        EXPECT_EQ(r.current_page, c.page);
        EXPECT_EQ(r.viewport, (ui::Size{700, 980}));
    }
}

TEST(ReaderNav, SizeChangeAboveHalfAPixelRescrollsInsteadOfReanchoring) {
    fg::ReaderState r = fgtest::reader(10, ReadingMode::VerticalScroll);
    r.scroll_anchor = fg::ScrollAnchor{3, 0.25f};
    r.viewport = ui::Size{700, 980};

    // Width off by 0.4: the same size, so the report re-anchors.
    EXPECT_FALSE(fg::track_scroll_position(r, report(986 * 4, 700.4f, 980, 20000)));
    EXPECT_EQ(r.scroll_anchor->page, 4u);
    EXPECT_EQ(r.current_page, 4u);

    // Height off by 0.6: a resize, so the anchor is brought back and kept.
    r.scroll_anchor = fg::ScrollAnchor{3, 0.25f};
    // 980.6 differs from 980 by more than half a pixel. The report therefore scrolls back to the
    // stored anchor instead of reading a new one from offset 0, and it stores the new size.
    const auto scroll = fg::track_scroll_position(r, report(0, 700.4f, 980.6f, 20000));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(r.scroll_anchor, (fg::ScrollAnchor{3, 0.25f}));
    EXPECT_EQ(r.viewport, (ui::Size{700.4f, 980.6f}));
    // Pages are as tall as the viewport, so the target is 3 × (980.6 + 6) + 0.25 × 980.6.
    const float page_height = 1400 * (980.6f / 1400);
    EXPECT_FLOAT_EQ(*scroll->y, 3 * (page_height + 6) + 0.25f * page_height);

    // A report for a chapter without pages stores the size and anchors nothing.
    fg::ReaderState empty = fgtest::reader(0, ReadingMode::VerticalScroll);
    // With no pages there is nothing to anchor, but the size is still stored.
    EXPECT_FALSE(fg::track_scroll_position(empty, report(0, 700, 980, 980)));
    EXPECT_FALSE(empty.scroll_anchor);
    EXPECT_EQ(empty.viewport, (ui::Size{700, 980}));
}

TEST(ReaderNav, DragPansOnlyAfterTheFirstMoveAndIgnoresTinyMoves) {
    fg::ReaderState r = fgtest::reader(1);
    using Dragging = fg::DragState::Dragging;

    // While idle, moves are ignored and the state stays idle.
    EXPECT_FALSE(fg::drag_pan_delta(r, 10, 10));  // no button held
    EXPECT_TRUE(r.drag.is_idle());

    r.drag.kind = fg::DragState::Pressed{};
    EXPECT_FALSE(fg::drag_pan_delta(r, 10, 10));  // the first move records only
    // Pressed becomes Dragging at the pointer position, with no pan yet.
    EXPECT_EQ(r.drag.kind, (fg::DragState::Kind{Dragging{{10, 10}}}));

    // A move of 0.3, 0.4 is too small to pan, yet the stored position still moves to the new
    // point.
    EXPECT_FALSE(fg::drag_pan_delta(r, 10.3f, 10.4f));
    EXPECT_EQ(r.drag.kind, (fg::DragState::Kind{Dragging{{10.3f, 10.4f}}}));
    // Small moves are dropped, not summed: another 0.3 / 0.4 does not pan either.
    EXPECT_FALSE(fg::drag_pan_delta(r, 10.6f, 10.8f));

    const auto pan = fg::drag_pan_delta(r, 10.9f, 11.4f);  // 0.3 and 0.6
    ASSERT_TRUE(pan);
    // The pan is the pointer move negated, measured from 10.6, 10.8, the last point that was
    // dropped.
    EXPECT_NEAR(pan->x, -0.3f, 1e-5);
    EXPECT_NEAR(pan->y, -0.6f, 1e-5);

    // The content follows the pointer: moving right and up scrolls left and down.
    const auto big = fg::drag_pan_delta(r, 30.9f, 1.4f);
    ASSERT_TRUE(big);
    EXPECT_FLOAT_EQ(big->x, -20);
    EXPECT_FLOAT_EQ(big->y, 10);

    // Wraps the pan as a relative scroll of the reader's scroll area.
    const ui::ScrollBy by = fg::scroll_reader_by(big->x, big->y);
    EXPECT_EQ(by.id, "reader-scroll");
    EXPECT_FLOAT_EQ(by.x, -20);
    EXPECT_FLOAT_EQ(by.y, 10);
}

}  // namespace
