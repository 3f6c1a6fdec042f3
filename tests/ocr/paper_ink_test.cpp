/*
 * Tests estimate_paper_and_ink, which samples a box's pixels from an RGBA page, sorts them by luma
 * into a paper class and an ink class, and writes their colours into the box. pixel_luma, its
 * integer luma, is tested too. The Page helper paints solid rectangles into an opaque buffer, so
 * every test knows its exact colours and sample counts. The tests fix which half is paper on a tie
 * and the least luma gap that still counts as ink. They also cover grid sampling of large boxes
 * and clipping to the page. Boxes with nothing to sample, and short buffers, must be refused with
 * the box unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ocr/paper_ink.hpp"

namespace {

using fg::OcrBox;
using fg::Rgb;

// Pixels are stored row by row, four bytes each, with alpha always 255.
struct Page {
    std::uint32_t width, height;
    std::vector<std::uint8_t> rgba;

    Page(std::uint32_t w, std::uint32_t h, Rgb fill) : width(w), height(h), rgba(std::size_t{w} * h * 4) {
        paint(0, 0, w, h, fill);
    }
    void set(std::uint32_t x, std::uint32_t y, Rgb c) {
        // The offset is computed in size_t. Nothing checks bounds, so x must stay below width and
        // y below height.
        std::uint8_t* p = &rgba[(std::size_t{y} * width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    // Fills the half-open area x0..x1 by y0..y1.
    void paint(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1, Rgb c) {
        for (std::uint32_t y = y0; y < y1; ++y)
            for (std::uint32_t x = x0; x < x1; ++x) set(x, y, c);
    }
};

OcrBox box_at(float x, float y, float w, float h) {
    OcrBox b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    b.text = "テスト";
    return b;
}

bool estimate(OcrBox& b, const Page& p) { return fg::estimate_paper_and_ink(b, p.rgba, p.width, p.height); }

TEST(PaperInk, LumaWeightsAndRoundsDown) {
    EXPECT_EQ(fg::pixel_luma(255, 255, 255), 255);
    EXPECT_EQ(fg::pixel_luma(0, 0, 0), 0);
    // The products show weights of 0.299, 0.587 and 0.114, and the result is truncated, not
    // rounded.
    EXPECT_EQ(fg::pixel_luma(255, 0, 0), 76);   // 76.245
    EXPECT_EQ(fg::pixel_luma(0, 255, 0), 149);  // 149.685
    EXPECT_EQ(fg::pixel_luma(0, 0, 255), 29);   // 29.07
}

TEST(PaperInk, WhitePaperWithBlackStrokes) {
    Page page(60, 40, {128, 128, 128});
    page.paint(10, 5, 50, 35, {255, 255, 255});
    for (std::uint32_t x = 15; x < 45; x += 6) page.paint(x, 8, x + 2, 32, {0, 0, 0});
    // The box covers only the white area, so the grey border is never sampled. The black strokes
    // start at x 15, 21, 27, 33 and 39, each 2 pixels wide.
    OcrBox b = box_at(10, 5, 40, 30);
    ASSERT_TRUE(estimate(b, page));
    EXPECT_EQ(b.paper, (Rgb{255, 255, 255}));
    EXPECT_EQ(b.ink, (Rgb{0, 0, 0}));
    // The text is not touched by the estimate.
    EXPECT_EQ(b.text, "テスト");
}

TEST(PaperInk, ColouredPaperAndInkComeBackExactly) {
    Page page(30, 30, {250, 240, 200});
    // A 20 by 6 band; both colours come back unblended.
    page.paint(5, 10, 25, 16, {20, 30, 120});
    OcrBox b = box_at(0, 0, 30, 30);
    ASSERT_TRUE(estimate(b, page));
    EXPECT_EQ(b.paper, (Rgb{250, 240, 200}));
    EXPECT_EQ(b.ink, (Rgb{20, 30, 120}));
}

TEST(PaperInk, FlatColourHasNoInk) {
    for (Rgb flat : {Rgb{200, 100, 50}, Rgb{0, 0, 0}, Rgb{255, 255, 255}}) {
        Page page(20, 20, flat);
        OcrBox b = box_at(2, 2, 16, 16);
        // An ink colour found earlier is cleared when no ink is found.
        b.ink = Rgb{1, 2, 3};  // replaced, not kept
        ASSERT_TRUE(estimate(b, page));
        EXPECT_EQ(b.paper, flat);
        EXPECT_EQ(b.ink, std::nullopt);
    }
}

TEST(PaperInk, FaintTextCloserThan40LumaIsNoInk) {
    Page page(20, 20, {200, 200, 200});
    // Luma 170 is 30 below 200, under the 40 needed for ink.
    page.paint(2, 5, 18, 9, {170, 170, 170});  // 30 below the paper
    OcrBox b = box_at(0, 0, 20, 20);
    ASSERT_TRUE(estimate(b, page));
    EXPECT_EQ(b.paper, (Rgb{200, 200, 200}));
    EXPECT_EQ(b.ink, std::nullopt);
}

TEST(PaperInk, EqualHalvesMakeTheLightHalfThePaper) {
    Page page(20, 10, {10, 20, 30});
    // Each half is 100 pixels; the lighter half becomes paper, the darker becomes ink.
    page.paint(10, 0, 20, 10, {240, 230, 220});
    OcrBox b = box_at(0, 0, 20, 10);
    ASSERT_TRUE(estimate(b, page));
    EXPECT_EQ(b.paper, (Rgb{240, 230, 220}));
    EXPECT_EQ(b.ink, (Rgb{10, 20, 30}));
}

TEST(PaperInk, DarkPaperWithLightText) {
    Page page(20, 20, {20, 20, 20});
    // The dark colour covers 352 of 400 pixels and is taken as paper even though it is darker than
    // the text.
    page.paint(4, 4, 8, 16, {230, 230, 230});
    OcrBox b = box_at(0, 0, 20, 20);
    ASSERT_TRUE(estimate(b, page));
    EXPECT_EQ(b.paper, (Rgb{20, 20, 20}));
    EXPECT_EQ(b.ink, (Rgb{230, 230, 230}));
}

// Anti-aliased edges fall into the ink class; the ink colour comes from the
// half of it farthest from the paper.
TEST(PaperInk, InkIsTheHalfFarthestFromThePaper) {
    Page page(20, 20, {255, 255, 255});
    page.paint(0, 0, 20, 3, {0, 0, 0});       // 60 black samples
    page.paint(0, 3, 20, 6, {90, 90, 90});    // 60 grey edge samples
    OcrBox b = box_at(0, 0, 20, 20);
    ASSERT_TRUE(estimate(b, page));
    EXPECT_EQ(b.paper, (Rgb{255, 255, 255}));
    // The grey samples are in the ink class, but the black half decides the ink colour, with no
    // blending.
    EXPECT_EQ(b.ink, (Rgb{0, 0, 0}));
}

// A 400 x 400 box is sampled every second pixel from its (floored) corner:
// with white even columns and black odd ones, the corner decides what is seen.
TEST(PaperInk, LargeBoxesAreSampledOnAGridFromTheirCorner) {
    // The page is 402 wide so that a box starting at column 1 and 400 wide still fits.
    Page page(402, 400, {255, 255, 255});
    for (std::uint32_t x = 1; x < page.width; x += 2) page.paint(x, 0, x + 1, 400, {0, 0, 0});
    OcrBox even = box_at(0.0f, 0, 400, 400);
    ASSERT_TRUE(estimate(even, page));
    EXPECT_EQ(even.paper, (Rgb{255, 255, 255}));
    // Starting at column 0, every sampled column is even and white, so the box reads as flat
    // paper.
    EXPECT_EQ(even.ink, std::nullopt);
    // 1.7 floors to column 1, so every sampled column is odd and black.
    OcrBox odd = box_at(1.7f, 0, 400, 400);
    ASSERT_TRUE(estimate(odd, page));
    EXPECT_EQ(odd.paper, (Rgb{0, 0, 0}));
    EXPECT_EQ(odd.ink, std::nullopt);
}

TEST(PaperInk, BoxesAreClippedToThePage) {
    Page page(20, 20, {255, 255, 255});
    page.paint(0, 0, 5, 20, {0, 0, 0});  // black strip on the left edge
    // Clipped to x 0..15 and y 0..20, with 5 of the 15 columns black.
    OcrBox b = box_at(-30, -30, 45, 100);  // covers x 0..15 of the page
    ASSERT_TRUE(estimate(b, page));
    EXPECT_EQ(b.paper, (Rgb{255, 255, 255}));
    EXPECT_EQ(b.ink, (Rgb{0, 0, 0}));
}

// Each box either lies off the page, covers no whole pixel (3.2 to 3.7 holds none), or has a NaN
// or infinite edge.
TEST(PaperInk, NothingToSampleLeavesTheBoxUnchanged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        OcrBox box;
    } cases[] = {
        {"left of the page", box_at(-50, 2, 20, 5)},
        {"right of the page", box_at(25, 2, 20, 5)},
        {"below the page", box_at(2, 20, 5, 5)},
        {"zero width", box_at(3, 3, 0, 5)},
        {"less than a pixel", box_at(3.2f, 3, 0.5f, 5)},
        {"negative size", box_at(10, 10, -5, -5)},
        {"not a number", box_at(nan, nan, nan, nan)},
        {"not a number width", box_at(2, 2, nan, 5)},
        {"infinite start", box_at(inf, 0, 5, 5)},
    };
    Page page(20, 20, {255, 255, 255});
    for (auto& c : cases) {
        OcrBox b = c.box;
        b.paper = Rgb{9, 9, 9};
        b.ink = Rgb{1, 1, 1};
        // A refused estimate returns false and leaves both colours as they were.
        EXPECT_FALSE(estimate(b, page)) << c.name;
        EXPECT_EQ(b.paper, (Rgb{9, 9, 9})) << c.name;
        EXPECT_EQ(b.ink, (Rgb{1, 1, 1})) << c.name;
    }
}

TEST(PaperInk, ShortPixelBufferIsRefused) {
    Page page(20, 20, {255, 255, 255});
    // One byte short of 20*20*4. The box's pixels are all in the buffer, yet the estimate is still
    // refused.
    page.rgba.pop_back();
    OcrBox b = box_at(0, 0, 5, 5);
    EXPECT_FALSE(estimate(b, page));
    EXPECT_EQ(b.paper, std::nullopt);
    // A buffer too short for its claimed size, however large that size.
    EXPECT_FALSE(fg::estimate_paper_and_ink(b, page.rgba, 0xFFFFFFFFu, 0xFFFFFFFFu));
}

}  // namespace
