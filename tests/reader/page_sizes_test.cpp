// Display sizes of pages: fit modes, zoom, floors, the strip and spreads.

#include <gtest/gtest.h>

#include "reader/page_sizes.hpp"
#include "reader_fixture.hpp"

namespace {

using fg::FitMode;
using fg::ReadingMode;

// One row of the fit-mode table: the fit mode and zoom going in, and the display width and height
// expected for the test's page and area.
struct FitCase {
    FitMode fit;
    float zoom;
    float width;
    float height;
};

// In an 800 x 600 area, a 1200 x 1800 page has a width ratio of 2/3 and a height ratio of 1/3.
// FitBothSides takes the smaller, giving 400 x 600, and FitWidth takes 2/3 for 800 x 1200. Zoom
// multiplies the fitted scale, so FitHeight at 1.25 gives 1800 x 1/3 x 1.25 = 750.
TEST(PageSizes, FitModesOfATallPageInAWideArea) {
    const ui::Size page{1200, 1800};
    const ui::Size area{800, 600};
    const FitCase cases[] = {
        {FitMode::FitBothSides, 1.0f, 400, 600},
        {FitMode::FitWidth, 1.0f, 800, 1200},
        {FitMode::FitHeight, 1.0f, 400, 600},
        {FitMode::OriginalSize, 1.0f, 1200, 1800},
        {FitMode::FitHeight, 1.25f, 500, 750},
        {FitMode::OriginalSize, 0.5f, 600, 900},
    };
    for (const FitCase& c : cases) {
        // Both traces print with a failing expectation so the row can be told apart; the fit mode
        // shows as its integer value.
        SCOPED_TRACE(static_cast<int>(c.fit));
        SCOPED_TRACE(c.zoom);
        const ui::Size shown = fg::display_size(page, area, c.fit, c.zoom);
        EXPECT_FLOAT_EQ(shown.width, c.width);
        EXPECT_FLOAT_EQ(shown.height, c.height);
    }
    // display_scale returns the factor that display_size applies, here the FitBothSides 1/3 from
    // above.
    EXPECT_FLOAT_EQ(fg::display_scale(page, area, FitMode::FitBothSides, 1.0f), 1.0f / 3.0f);
}

// Once decoded, the page's own 1200 x 1800 is fitted instead of the default shape. In both cases
// the box is the larger of content and area along each side.
TEST(PageSizes, DecodedImageSizeDrivesTheSingleLayout) {
    fg::ReaderState r = fgtest::reader(3);
    r.decoded[1] = fgtest::image(1200, 1800);
    r.current_page = 1;

    r.fit_mode = FitMode::FitWidth;  // taller than the area: the box grows to scroll
    fg::CenteredLayout tall = fg::single_page_layout(r, 1, {800, 600});
    EXPECT_FLOAT_EQ(tall.content.width, 800);
    EXPECT_FLOAT_EQ(tall.content.height, 1200);
    EXPECT_FLOAT_EQ(tall.box.width, 800);
    EXPECT_FLOAT_EQ(tall.box.height, 1200);

    r.fit_mode = FitMode::FitBothSides;  // smaller than the area: centred in the whole area
    fg::CenteredLayout fitted = fg::single_page_layout(r, 1, {800, 600});
    EXPECT_FLOAT_EQ(fitted.content.width, 400);
    EXPECT_FLOAT_EQ(fitted.box.width, 800);
    EXPECT_FLOAT_EQ(fitted.box.height, 600);

    // Undecoded pages count as 1000 x 1400.
    EXPECT_EQ(fg::page_size(r, 0), (ui::Size{1000, 1400}));
}

// The collapsed-area case below chains two floors: the 1 x 1 area gives FitBothSides a scale of
// 1/1000, the 0.01 floor raises it, and the page shows at 10 x 10.
TEST(PageSizes, FloorsKeepEverySizePositive) {
    // A tiny zoom is raised to a display scale of 0.01.
    EXPECT_FLOAT_EQ(fg::display_scale({1000, 1000}, {100, 100}, FitMode::OriginalSize, 0.0001f),
                    0.01f);
    // With the scale held at 0.01, 1000 x 1000 becomes 10 x 10, while the 20 x 30 page below would
    // be 0.2 x 0.3 and is raised to 1 x 1.
    EXPECT_EQ(fg::display_size({1000, 1000}, {100, 100}, FitMode::OriginalSize, 0.0001f),
              (ui::Size{10, 10}));
    // A small page is never drawn below 1 x 1.
    EXPECT_EQ(fg::display_size({20, 30}, {100, 100}, FitMode::OriginalSize, 0.0001f),
              (ui::Size{1, 1}));
    // A collapsed area counts as 1 x 1 instead of dividing into nothing.
    EXPECT_EQ(fg::display_size({1000, 1000}, {0, -5}, FitMode::FitBothSides, 1.0f),
              (ui::Size{10, 10}));
    // An image handle without pixels counts as 1 x 1, not as 0.
    fg::ReaderState r = fgtest::reader(1);
    // A default-constructed handle is a decoded entry without pixels; unlike an absent entry, it
    // does not fall back to 1000 x 1400.
    r.decoded[0] = ui::ImageHandle{};
    EXPECT_EQ(fg::page_size(r, 0), (ui::Size{1, 1}));
    // FitHeight scales the 1 x 1 page by 700, so a page without pixels still fills the area's
    // height.
    const ui::Size shown = fg::display_size(fg::page_size(r, 0), {500, 700}, FitMode::FitHeight, 1.0f);
    EXPECT_FLOAT_EQ(shown.height, 700);
}

// Slots are offset and height pairs. An undecoded 1000 x 1400 page at FitHeight in height 980
// scales by 0.7 to 980, and WithSpace puts 6 between pages, so offsets run 0, 986, 1972.
TEST(PageSizes, StripPositionsFollowHeightsAndGaps) {
    fg::ReaderState r = fgtest::reader(3);
    r.fit_mode = FitMode::FitHeight;
    using Slots = std::vector<fg::StripSlot>;
    EXPECT_EQ(fg::page_display_sizes(r, 700, 980), (Slots{{0, 980}, {986, 980}, {1972, 980}}));
    r.spacing = fg::Spacing::WithoutSpace;
    EXPECT_EQ(fg::page_display_sizes(r, 700, 980), (Slots{{0, 980}, {980, 980}, {1960, 980}}));

    // A decoded page's own shape changes its height and moves the pages after it.
    r.spacing = fg::Spacing::WithSpace;
    // At FitWidth in width 700, undecoded pages scale by 0.7 to 980 high while the 700 x 490 page
    // keeps scale 1, so the third starts at 986 + 490 + 6 = 1482.
    r.fit_mode = FitMode::FitWidth;
    r.decoded[1] = fgtest::image(700, 490);
    EXPECT_EQ(fg::page_display_sizes(r, 700, 980), (Slots{{0, 980}, {986, 490}, {1482, 980}}));

    EXPECT_TRUE(fg::page_display_sizes(fgtest::reader(0), 700, 980).empty());
}

TEST(PageSizes, SpreadHalvesTheAreaAndFollowsTheDirection) {
    // 1004 halves to 500, leaving 4 between the halves; a width of 3 is held at the floor of 1.
    EXPECT_FLOAT_EQ(fg::spread_half_width(1004), 500);
    EXPECT_FLOAT_EQ(fg::spread_half_width(3), 1);

    // Each half is 500 wide. Page 4 fits by min(500/1000, 1400/1400) = 0.5 to 500 x 700, and the
    // wide page 5 fits by min(500/2000, 1) = 0.25 to 500 x 350.
    fg::ReaderState r = fgtest::reader(8, ReadingMode::DoublePage, 4);
    r.fit_mode = FitMode::FitBothSides;
    r.decoded[4] = fgtest::image(1000, 1400);
    r.decoded[5] = fgtest::image(2000, 1400);  // a wide page gets its own, smaller scale

    fg::Spread ltr = fg::double_page_layout(r, 4, {1004, 1400});
    EXPECT_EQ(ltr.left_page, 4u);
    EXPECT_EQ(ltr.right_page, 5u);
    EXPECT_EQ(ltr.left, (ui::Size{500, 700}));
    EXPECT_EQ(ltr.right, (ui::Size{500, 350}));
    // Content spans the full area width and the taller page's height; the box keeps the whole
    // area.
    EXPECT_EQ(ltr.layout.content, (ui::Size{1004, 700}));
    EXPECT_EQ(ltr.layout.box, (ui::Size{1004, 1400}));

    // Right to left only swaps which page sits on which side; each page keeps its size.
    r.direction = fg::Direction::RightToLeft;
    fg::Spread rtl = fg::double_page_layout(r, 4, {1004, 1400});
    EXPECT_EQ(rtl.left_page, 5u);
    EXPECT_EQ(rtl.right_page, 4u);
    EXPECT_EQ(rtl.left, (ui::Size{500, 350}));
    EXPECT_EQ(rtl.right, (ui::Size{500, 700}));
}

// Single mode needs the current page. Double mode needs the current and next pages, except a last
// page with no next, which shows alone. Anything still waiting, or an empty chapter, shows a
// placeholder.
TEST(PageSizes, WhatThePagedAreaShows) {
    struct Case {
        const char* name;
        ReadingMode mode;
        std::uint64_t pages;
        std::uint64_t current;
        std::vector<std::uint64_t> decoded;
        fg::PagedView view;
    };
    const Case cases[] = {
        {"single decoded", ReadingMode::SinglePage, 5, 2, {2}, fg::PagedView::Single},
        {"single waiting", ReadingMode::SinglePage, 5, 2, {1, 3}, fg::PagedView::Placeholder},
        {"spread", ReadingMode::DoublePage, 5, 2, {2, 3}, fg::PagedView::Spread},
        {"next not decoded", ReadingMode::DoublePage, 5, 2, {2}, fg::PagedView::Placeholder},
        {"current not decoded", ReadingMode::DoublePage, 5, 2, {3}, fg::PagedView::Placeholder},
        {"last page of odd chapter", ReadingMode::DoublePage, 7, 6, {6}, fg::PagedView::Single},
        {"last page waiting", ReadingMode::DoublePage, 7, 6, {}, fg::PagedView::Placeholder},
        {"no pages", ReadingMode::DoublePage, 0, 0, {}, fg::PagedView::Placeholder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fg::ReaderState r = fgtest::reader(c.pages, c.mode, c.current);
        for (std::uint64_t p : c.decoded) r.decoded[p] = fgtest::image(1, 1);
        EXPECT_EQ(fg::paged_view(r), c.view);
    }
}

TEST(PageSizes, PlaceholderStaysInsideTheArea) {
    fg::ReaderState r = fgtest::reader(1);
    r.fit_mode = FitMode::FitBothSides;
    // With nothing decoded, the 1000 x 1400 shape is fitted: FitBothSides in 800 x 700 takes
    // min(0.8, 0.5) = 0.5.
    const ui::Size both = fg::placeholder_size(r, {800, 700});
    EXPECT_FLOAT_EQ(both.width, 500);
    EXPECT_FLOAT_EQ(both.height, 700);

    r.fit_mode = FitMode::FitWidth;  // 800 x 1120 would overflow: cut to the area's height
    EXPECT_EQ(fg::placeholder_size(r, {800, 700}), (ui::Size{800, 700}));

    r.fit_mode = FitMode::OriginalSize;
    r.zoom = 0.1f;
    // At zoom 0.1, OriginalSize gives 100 x 140, well inside the area, so nothing is cut.
    const ui::Size small = fg::placeholder_size(r, {800, 700});
    EXPECT_FLOAT_EQ(small.width, 100);
    EXPECT_FLOAT_EQ(small.height, 140);
}

// At OriginalSize each page keeps its own size, so the strip is as wide as the larger of the area
// and the widest page.
TEST(PageSizes, StripIsAsWideAsTheAreaOrItsWidestPage) {
    fg::ReaderState r = fgtest::reader(3, ReadingMode::VerticalScroll);
    r.fit_mode = FitMode::OriginalSize;
    r.decoded[0] = fgtest::image(300, 400);
    r.decoded[2] = fgtest::image(500, 400);
    r.decoded[1] = fgtest::image(600, 400);
    // Every page narrower than the area: the strip is exactly the area's width.
    fg::StripLayout narrow = fg::vertical_scroll_layout(r, {800, 600});
    EXPECT_FLOAT_EQ(narrow.width, 800);
    ASSERT_EQ(narrow.pages.size(), 3u);
    EXPECT_EQ(narrow.pages[1], (ui::Size{600, 400}));

    r.decoded.erase(1);  // undecoded counts 1000 x 1400: wider than the area
    fg::StripLayout wide = fg::vertical_scroll_layout(r, {800, 600});
    EXPECT_FLOAT_EQ(wide.width, 1000);
    EXPECT_EQ(wide.pages[0], (ui::Size{300, 400}));
}

}  // namespace
