#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "ocr/bubble_shape.hpp"

namespace {

using fg::Bubble;
using fg::PageImage;
using fg::Rgb;
using fg::RowExtent;

void set(PageImage& p, std::int64_t x, std::int64_t y, Rgb c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + static_cast<std::size_t>(x)) * 4];
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
    px[3] = 255;
}

PageImage page_of(std::uint32_t w, std::uint32_t h, Rgb fill) {
    PageImage p{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) set(p, x, y, fill);
    return p;
}

void paint(PageImage& p, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Rgb c) {
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x) set(p, x, y, c);
}

// Pixel bounds of what the fixture painted as the bubble's interior.
struct Rect {
    std::int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
};

// An ellipse with a dark outline of `outline_width` pixels around an interior
// of `inside`; answers the interior's bounds.
Rect draw_bubble(PageImage& p, double cx, double cy, double rx, double ry, double outline_width,
                 Rgb inside, Rgb outline = {0, 0, 0}) {
    Rect r;
    for (std::int64_t y = 0; y < p.height; ++y) {
        for (std::int64_t x = 0; x < p.width; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double outer = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
            double ix = rx - outline_width, iy = ry - outline_width;
            double inner = (dx * dx) / (ix * ix) + (dy * dy) / (iy * iy);
            if (inner < 1.0) {
                set(p, x, y, inside);
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            } else if (outer < 1.0) {
                set(p, x, y, outline);
            }
        }
    }
    return r;
}

// Vertical text columns inside [x0, x1) x [y0, y1).
void draw_text(PageImage& p, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
               std::int64_t stroke) {
    for (std::int64_t x = x0 + stroke; x + stroke <= x1; x += 4 * stroke)
        for (std::int64_t y = y0 + stroke; y + stroke <= y1; y += 3 * stroke)
            paint(p, x, y, x + stroke, y + 2 * stroke, {30, 30, 30});
}

constexpr Rgb kCream{255, 240, 200};
constexpr Rgb kGrey{128, 128, 128};

// The same scene at two scales: one pixel per cell, and cells of several pixels.
class BubbleScene : public ::testing::TestWithParam<int> {};

TEST_P(BubbleScene, FindsTheInteriorOfAClosedBubble) {
    const int s = GetParam();
    PageImage page = page_of(400 * s, 300 * s, kGrey);
    Rect inside = draw_bubble(page, 200.0 * s, 150.0 * s, 100.0 * s, 60.0 * s, 3.0 * s, kCream);
    draw_text(page, 150 * s, 120 * s, 250 * s, 180 * s, 2 * s);
    auto b = fg::find_bubble(page, 150 * s, 120 * s, 100 * s, 60 * s);
    ASSERT_TRUE(b.has_value());

    // Window 260 x 220 region-widths: cells of 1 pixel, or ceil(260s / 360).
    const double cell = std::ceil(260.0 * s / 360.0);
    EXPECT_NEAR(b->x, static_cast<double>(inside.x0), cell);
    EXPECT_NEAR(b->y, static_cast<double>(inside.y0), cell);
    EXPECT_NEAR(b->x + b->w, static_cast<double>(inside.x1), cell);
    EXPECT_NEAR(b->y + b->h, static_cast<double>(inside.y1), cell);
    EXPECT_EQ(b->x, std::floor(b->x));
    EXPECT_EQ(b->w, std::floor(b->w));
    if (s == 1) {
        EXPECT_EQ(b->x, inside.x0);
        EXPECT_EQ(b->y, inside.y0);
        EXPECT_EQ(b->w, inside.x1 - inside.x0);
        EXPECT_EQ(b->h, inside.y1 - inside.y0);
    }
    EXPECT_EQ(b->fill, kCream);  // text cells are too dark to be marked

    // An ellipse: narrow at the top and bottom, full width in the middle,
    // symmetric left to right.
    ASSERT_EQ(b->spans.size(), 32u);
    for (const auto& band : b->spans) {
        EXPECT_GE(band.left, 0.0f);
        EXPECT_LE(band.right, 1.0f);
        EXPECT_LT(band.left, band.right);
        EXPECT_NEAR(band.left, 1.0f - band.right, 0.04f);
    }
    EXPECT_GT(b->spans.front().left, 0.2f);
    EXPECT_GT(b->spans.back().left, 0.2f);
    EXPECT_LT(b->spans[15].left, 0.05f);
    EXPECT_GT(b->spans[16].right, 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Scales, BubbleScene, ::testing::Values(1, 4));

struct Scene {
    const char* name;
    Rgb page;
    Rgb outline;
    bool found;
};

// The fill stops at cells below 210 (the bright seeds' 255 less 45): an
// outline a little brighter than that lets it run out over the open page.
TEST(Bubble, OutlineDarkerThanTheThresholdHoldsTheFill) {
    const Scene scenes[] = {
        {"outline luma 200 on white page", {255, 255, 255}, {200, 200, 200}, true},
        {"outline luma 215 on white page", {255, 255, 255}, {215, 215, 215}, false},
        {"no outline on white page", {255, 255, 255}, {255, 255, 255}, false},
    };
    for (const Scene& sc : scenes) {
        PageImage page = page_of(400, 300, sc.page);
        draw_bubble(page, 200, 150, 100, 60, 3, {255, 255, 255}, sc.outline);
        draw_text(page, 150, 120, 250, 180, 2);
        EXPECT_EQ(fg::find_bubble(page, 150, 120, 100, 60).has_value(), sc.found) << sc.name;
    }
}

TEST(Bubble, ScreenToneIsNoBubble) {
    for (Rgb tone : {Rgb{140, 140, 140}, Rgb{60, 60, 60}}) {
        PageImage page = page_of(300, 200, tone);
        draw_text(page, 100, 60, 200, 140, 2);
        EXPECT_FALSE(fg::find_bubble(page, 100, 60, 100, 80).has_value());
    }
}

// Cut by the left page edge: that side is not a leak, the others are closed.
TEST(Bubble, BubbleCutByThePageEdgeStays) {
    PageImage page = page_of(400, 300, kGrey);
    Rect inside = draw_bubble(page, 40, 150, 100, 60, 3, {255, 255, 255});
    auto b = fg::find_bubble(page, 10, 120, 90, 60);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->x, 0.0f);
    EXPECT_EQ(b->x + b->w, inside.x1);

    // The same bubble away from the edge but open on its left: a leak.
    PageImage open = page_of(500, 300, kGrey);
    draw_bubble(open, 140, 150, 100, 60, 3, {255, 255, 255});
    paint(open, 0, 130, 140, 170, {255, 255, 255});  // a bright gap through the outline
    EXPECT_FALSE(fg::find_bubble(open, 110, 120, 90, 60).has_value());
}

// A bubble of about 194 x 114 pixels: more than 8 times a 100 x 10 region,
// less than 8 times a 100 x 40 one.
TEST(Bubble, ShapesFarLargerThanTheRegionAreRefused) {
    PageImage page = page_of(400, 300, kGrey);
    draw_bubble(page, 200, 150, 100, 60, 3, {255, 255, 255});
    EXPECT_FALSE(fg::find_bubble(page, 150, 145, 100, 10).has_value());
    EXPECT_TRUE(fg::find_bubble(page, 150, 130, 100, 40).has_value());
}

TEST(Bubble, DegenerateInputsGiveNoBubble) {
    PageImage page = page_of(400, 300, kGrey);
    draw_bubble(page, 200, 150, 100, 60, 3, {255, 255, 255});
    EXPECT_FALSE(fg::find_bubble(page, 150, 120, 0, 60).has_value());
    EXPECT_FALSE(fg::find_bubble(page, 150, 120, 100, 0).has_value());
    EXPECT_FALSE(fg::find_bubble(page, 1000, 120, 50, 60).has_value());     // beyond the page
    EXPECT_FALSE(fg::find_bubble(page, 0xFFFFFFF0u, 0xFFFFFFF0u, 0xFFu, 0xFFu).has_value());
    EXPECT_FALSE(fg::find_bubble(page_of(2, 2, {255, 255, 255}), 0, 0, 1, 1).has_value());  // grid < 3
    PageImage cut = page;
    cut.rgba.resize(cut.rgba.size() / 2);
    EXPECT_FALSE(fg::find_bubble(cut, 150, 120, 100, 60).has_value());
    EXPECT_FALSE(fg::find_bubble(PageImage{}, 0, 0, 10, 10).has_value());
}

// ---- bands ------------------------------------------------------------------

std::vector<std::optional<RowExtent>> rows(std::initializer_list<std::optional<RowExtent>> r) { return r; }

TEST(BubbleBands, SixtyFourRowsGiveTwoRowsPerBandSharingTheirOverlap) {
    std::vector<std::optional<RowExtent>> ext(64);
    for (std::size_t j = 0; j < 64; ++j) ext[j] = RowExtent{j % 2 ? 2u : 1u, j % 2 ? 10u : 9u};
    auto bands = fg::build_bubble_bands(ext, 0, 64, 0, 10);
    ASSERT_EQ(bands.size(), 32u);
    for (const auto& band : bands) {
        EXPECT_FLOAT_EQ(band.left, 0.2f);   // largest first
        EXPECT_FLOAT_EQ(band.right, 0.9f);  // smallest end
    }
}

TEST(BubbleBands, FewRowsRepeatAndEmptyBandsAreCentred) {
    // Four rows from row 2, each standing for eight bands; row 3 is empty.
    auto ext = rows({std::nullopt, std::nullopt, RowExtent{4, 8}, std::nullopt, RowExtent{6, 12},
                     RowExtent{5, 6}});
    auto bands = fg::build_bubble_bands(ext, 2, 6, 4, 12);
    ASSERT_EQ(bands.size(), 32u);
    for (int b = 0; b < 8; ++b) EXPECT_EQ(bands[b], (fg::BubbleBand{0.0f, 0.5f})) << b;
    for (int b = 8; b < 16; ++b) EXPECT_EQ(bands[b], (fg::BubbleBand{0.5f, 0.5f})) << b;
    for (int b = 16; b < 24; ++b) EXPECT_EQ(bands[b], (fg::BubbleBand{0.25f, 1.0f})) << b;
    for (int b = 24; b < 32; ++b) EXPECT_EQ(bands[b], (fg::BubbleBand{0.125f, 0.25f})) << b;
}

TEST(BubbleBands, RowsWithNoCommonPartMakeACentredBand) {
    // Two rows per band; the first band's two rows do not overlap.
    std::vector<std::optional<RowExtent>> ext(64, RowExtent{0, 10});
    ext[0] = RowExtent{0, 3};
    ext[1] = RowExtent{5, 10};
    auto bands = fg::build_bubble_bands(ext, 0, 64, 0, 10);
    EXPECT_EQ(bands[0], (fg::BubbleBand{0.5f, 0.5f}));
    EXPECT_EQ(bands[1], (fg::BubbleBand{0.0f, 1.0f}));
}

TEST(BubbleBands, BadSpansGiveCentredBandsInsteadOfFaults) {
    auto ext = rows({RowExtent{0, 4}, RowExtent{0, 4}});
    for (auto bands : {fg::build_bubble_bands(ext, 1, 1, 0, 4), fg::build_bubble_bands(ext, 0, 2, 3, 3),
                       fg::build_bubble_bands(ext, 0, 50, 0, 4)}) {
        ASSERT_EQ(bands.size(), 32u);
    }
    for (const auto& band : fg::build_bubble_bands(ext, 1, 1, 0, 4))
        EXPECT_EQ(band, (fg::BubbleBand{0.5f, 0.5f}));
}

}  // namespace
