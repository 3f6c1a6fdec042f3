/*
 * Checks the text detection steps one by one and then together. fit_to_canvas scales the page so
 * its longer side fills the 1024-cell canvas, and resize_triangle and detector_input turn the RGBA
 * page into three float planes padded with grey. paint_block_mask marks the confident rows of the
 * model's "blk" output, widen_mask grows the marks so nearby blocks merge, find_blobs keeps the
 * largest connected regions, and to_page_region maps them back to page pixels. The last test
 * drives detect_text_regions through a scripted model session to check the whole chain, and that a
 * session error is passed on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ocr/detection.hpp"
#include "ocr/engine.hpp"

namespace fg {
// Lets GoogleTest print a TextRegion as "(x,y wxh)" in failure messages instead of raw bytes.
void PrintTo(const TextRegion& r, std::ostream* os) { *os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")"; }
}  // namespace fg

namespace {

using fg::CanvasMask;
using fg::kCanvasSide;
using fg::TextRegion;

// An RGBA buffer of w by h pixels, each a copy of px.
std::vector<std::uint8_t> solid(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> px) {
    std::vector<std::uint8_t> v(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < v.size(); i += 4) std::copy(px.begin(), px.end(), v.begin() + i);
    return v;
}

// One "blk" row for a block from (left, top) to (right, bottom).
void add_block(std::vector<float>& blk, float left, float top, float right, float bottom, float conf = 0.9f) {
    // Seven floats per row, all in canvas cells: centre x, centre y, width, height, confidence and
    // two trailing zeros.
    blk.insert(blk.end(), {(left + right) / 2, (top + bottom) / 2, right - left, bottom - top, conf, 0, 0});
}

// Sets a rectangle of cells to 1 with no bounds check, so callers keep it inside the canvas.
void fill(CanvasMask& mask, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    for (std::uint32_t j = y; j < y + h; ++j)
        for (std::uint32_t i = x; i < x + w; ++i) mask[std::size_t{j} * kCanvasSide + i] = 1;
}

TEST(OcrDetection, PageIsFittedToTheCanvasByItsLongerSide) {
    struct Case {
        std::uint32_t w, h;
        fg::CanvasFit fit;
    };
    // The scale is 1024 over the longer side and the other side is truncated: 500 x 300 gives
    // 2.048, and 300 x 2.048 = 614.4 becomes 614. For 1 x 5000, 1 x 0.2048 would truncate to 0 and
    // is raised to 1.
    const Case cases[] = {
        {2048, 1000, {0.5f, 1024, 500}},
        {500, 300, {2.048f, 1024, 614}},
        {1024, 1024, {1.0f, 1024, 1024}},
        {1, 5000, {1024.0f / 5000.0f, 1, 1024}},  // the thin side stays at least 1
    };
    for (const auto& c : cases) EXPECT_EQ(fg::fit_to_canvas(c.w, c.h), c.fit) << c.w << "x" << c.h;
}

TEST(OcrDetection, TriangleResizeInterpolatesAndAveragesWhenShrinking) {
    // Enlarging two pixels 0 and 255 to four.
    std::vector<std::uint8_t> two{0, 0, 0, 255, 255, 255, 255, 255};
    // Each output pixel samples the source at its centre. Output 1 lands a quarter of the way from
    // 0 to 255, 63.75, which becomes 64; output 2 lands three quarters of the way, 191.25, which
    // becomes 191. Alpha stays 255.
    auto wide = fg::resize_triangle(two, 2, 1, 4, 1);
    ASSERT_EQ(wide.rgba.size(), 16u);
    EXPECT_EQ(wide.rgba[0], 0);
    EXPECT_EQ(wide.rgba[4], 64);
    EXPECT_EQ(wide.rgba[8], 191);
    EXPECT_EQ(wide.rgba[12], 255);
    EXPECT_EQ(wide.rgba[3], 255);

    // Shrinking alternating black and white columns by 4 gives grey, not stripes.
    std::vector<std::uint8_t> stripes(64 * 8 * 4);
    for (std::size_t i = 0; i < stripes.size(); i += 4) {
        std::uint8_t v = ((i / 4) % 64) % 2 ? 255 : 0;
        stripes[i] = stripes[i + 1] = stripes[i + 2] = v;
        stripes[i + 3] = 255;
    }
    // At a factor of 4 the triangle spans several source columns, so black and white average out
    // near 128. Columns 0 and 15 sit at the edge, where the filter is cut, and are not checked.
    auto narrow = fg::resize_triangle(stripes, 64, 8, 16, 2);
    for (std::uint32_t x = 1; x < 15; ++x) EXPECT_NEAR(narrow.rgba[x * 4], 128, 2) << x;

    // Same size keeps the pixels.
    auto page = solid(3, 2, {10, 20, 30, 40});
    page[5] = 200;
    // Equal sizes return the bytes unchanged, including an odd value in one channel.
    EXPECT_EQ(fg::resize_triangle(page, 3, 2, 3, 2).rgba, page);
}

TEST(OcrDetection, CanvasIsGreyBeyondThePageAndAlphaComposites) {
    const std::size_t plane = std::size_t{kCanvasSide} * kCanvasSide;
    auto at = [&](const std::vector<float>& in, int c, std::uint32_t x, std::uint32_t y) {
        return in[c * plane + std::size_t{y} * kCanvasSide + x];
    };
    // 2048 x 1000 fits as 1024 x 500, so row 500 is the first row past the page and holds the grey
    // 114 in all three planes. Page values are divided by 255, giving 1, 0 and 0.2.
    auto input = fg::detector_input(solid(2048, 1000, {255, 0, 51, 255}), 2048, 1000);
    ASSERT_EQ(input.size(), plane * 3);
    EXPECT_FLOAT_EQ(at(input, 0, 1023, 499), 1.0f);
    EXPECT_FLOAT_EQ(at(input, 1, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(at(input, 2, 0, 0), 0.2f);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(at(input, c, 0, 500), 114.0f / 255.0f);

    // Transparency blends the pixel with the same grey as the padding, weighted by alpha, so a
    // fully clear pixel gives the grey alone.
    auto clear = fg::detector_input(solid(16, 16, {255, 255, 255, 0}), 16, 16);
    EXPECT_FLOAT_EQ(at(clear, 0, 5, 5), 114.0f / 255.0f);
    auto half = fg::detector_input(solid(16, 16, {200, 200, 200, 128}), 16, 16);
    EXPECT_FLOAT_EQ(at(half, 0, 5, 5), 157.0f / 255.0f);  // (200*128 + 114*127) / 255, truncated
}

TEST(OcrDetection, BlocksArePaintedFromConfidentRowsWithBothEndsIncluded) {
    std::vector<float> blk;
    // Confidence 0.3 itself is kept. The edges 10.9 and 20.2 become cells 10 and 20 and both are
    // painted, and a block of zero height still paints its one row.
    add_block(blk, 10.9f, 100.0f, 20.2f, 100.0f, 0.3f);   // exactly 0.3: painted
    add_block(blk, 10.0f, 200.0f, 20.0f, 200.0f, 0.29f);  // below: not painted
    add_block(blk, -50.0f, 300.0f, 3.5f, 301.0f);         // clamped at the left edge
    blk.insert(blk.end(), {NAN, 400, NAN, 0, 1, 0, 0});   // not a number: cell 0
    blk.insert(blk.end(), {1, 2, 3});                     // remainder of a row: ignored
    auto mask = fg::paint_block_mask(blk);
    auto row = [&](std::uint32_t y) {
        std::vector<std::uint32_t> set;
        for (std::uint32_t x = 0; x < kCanvasSide; ++x)
            if (mask[std::size_t{y} * kCanvasSide + x]) set.push_back(x);
        return set;
    };
    std::vector<std::uint32_t> ten_to_twenty;
    for (std::uint32_t x = 10; x <= 20; ++x) ten_to_twenty.push_back(x);
    EXPECT_EQ(row(100), ten_to_twenty);
    EXPECT_TRUE(row(200).empty());
    EXPECT_EQ(row(300), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(row(301), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(row(400), (std::vector<std::uint32_t>{0}));
}

// Each cell grows by 12 on every side. Blocks at 100..110 and 135..145 become 88..122 and
// 123..157, which touch and form one 70-wide blob; with a gap of 25, column 123 stays empty and
// two 35-wide blobs remain.
TEST(OcrDetection, WideningJoinsBlocksUpTo24CellsApart) {
    struct Case {
        std::uint32_t gap;
        std::vector<TextRegion> blobs;
    };
    const Case cases[] = {
        {24, {{88, 88, 70, 35}}},
        {25, {{88, 88, 35, 35}, {124, 88, 35, 35}}},
    };
    for (const auto& c : cases) {
        CanvasMask mask(std::size_t{kCanvasSide} * kCanvasSide, 0);
        fill(mask, 100, 100, 11, 11);
        fill(mask, 111 + c.gap, 100, 11, 11);
        EXPECT_EQ(fg::find_blobs(fg::widen_mask(mask)), c.blobs) << c.gap;
    }
}

// A lone cell becomes 25 x 25, from 488 to 512. The corner cells lose the part beyond the canvas
// and keep 13 x 13. The larger blob comes first, the two equal ones in scan order.
TEST(OcrDetection, SingleCellWidensTo25AndIsCutAtTheCanvasCorner) {
    CanvasMask mask(std::size_t{kCanvasSide} * kCanvasSide, 0);
    mask[500 * kCanvasSide + 500] = 1;
    mask[0] = 1;
    mask[std::size_t{kCanvasSide} * kCanvasSide - 1] = 1;
    EXPECT_EQ(fg::find_blobs(fg::widen_mask(mask)),
              (std::vector<TextRegion>{{488, 488, 25, 25}, {0, 0, 13, 13}, {1011, 1011, 13, 13}}));
}

// Both sides must reach 12, so 11 x 40 is dropped. The corner-touching squares stay two blobs, and
// the 40 x 12 block leads as the larger.
TEST(OcrDetection, BlobsNeedTwelveCellsEachWayAndOnlyFourNeighboursJoin) {
    CanvasMask mask(std::size_t{kCanvasSide} * kCanvasSide, 0);
    fill(mask, 10, 10, 11, 40);   // too narrow
    fill(mask, 100, 10, 40, 12);  // just wide and high enough
    fill(mask, 200, 200, 12, 12);
    fill(mask, 212, 212, 12, 12);  // touches the previous one only at a corner
    EXPECT_EQ(fg::find_blobs(mask),
              (std::vector<TextRegion>{{100, 10, 40, 12}, {200, 200, 12, 12}, {212, 212, 12, 12}}));
}

// Sides cycle 12, 13, 14 over 70 squares: 23 of side 14, 23 of side 13 and 24 of side 12. The cap
// of 64 therefore keeps all the larger ones and the first 18 of side 12. Placement goes row by
// row, the same as scan order.
TEST(OcrDetection, SixtyFourLargestBlobsAreKeptLargestFirstTiesInScanOrder) {
    CanvasMask mask(std::size_t{kCanvasSide} * kCanvasSide, 0);
    std::vector<TextRegion> placed;
    for (std::uint32_t k = 0; k < 70; ++k) {
        TextRegion r{(k % 10) * 100, (k / 10) * 140, 12 + k % 3, 12 + k % 3};
        fill(mask, r.x, r.y, r.w, r.h);
        placed.push_back(r);
    }
    auto blobs = fg::find_blobs(mask);
    std::vector<TextRegion> expected;
    for (std::uint32_t side : {14u, 13u, 12u})
        for (const auto& r : placed)
            if (r.w == side && expected.size() < 64) expected.push_back(r);
    EXPECT_EQ(blobs, expected);
}

TEST(OcrDetection, RegionsMapToPagePixelsInsideThePage) {
    struct Case {
        TextRegion canvas;
        float scale;
        std::uint32_t w, h;
        TextRegion page;
    };
    // Canvas values are divided by the scale and truncated, then clipped to the page. Canvas x
    // 1000 at scale 0.5 gives 2000, leaving 48 of the 100-pixel width. Page y 1200 lies past the
    // page and becomes the last row with height 1. 25 / 2.048 = 12.2 gives 12, and a 13-cell
    // region on a 1 x 1 page still keeps one pixel.
    const Case cases[] = {
        {{100, 50, 200, 30}, 0.5f, 2048, 1000, {200, 100, 400, 60}},
        {{1000, 490, 50, 30}, 0.5f, 2048, 1000, {2000, 980, 48, 20}},  // runs into the grey part
        {{10, 600, 20, 20}, 0.5f, 2048, 1000, {20, 999, 40, 1}},       // wholly below the page
        {{0, 0, 13, 13}, 1024.0f, 1, 1, {0, 0, 1, 1}},                 // a tiny page
        {{100, 100, 25, 25}, 2.048f, 500, 300, {48, 48, 12, 12}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fg::to_page_region(c.canvas, c.scale, c.w, c.h), c.page) << c.canvas.x << "," << c.canvas.y;
}

// A model session that returns a preset answer and records the input shape and the output name it
// was asked for. It first checks that it gets one unnamed input of three 1024 x 1024 planes.
class ScriptedDetector : public fg::ModelSession {
public:
    std::expected<std::vector<float>, std::string> answer;
    std::vector<std::int64_t> shape;
    std::string output;
    std::expected<std::vector<float>, std::string> run(std::span<const fg::ModelInput> inputs,
                                                       const char* out) override {
        EXPECT_EQ(inputs.size(), 1u);
        EXPECT_TRUE(inputs[0].name.empty());
        EXPECT_EQ(inputs[0].floats.size(), 3u * 1024 * 1024);
        shape = inputs[0].shape;
        output = out;
        return answer;
    }
};

TEST(OcrDetection, DetectorRunGivesPageRegionsOrItsError) {
    ScriptedDetector detector;
    std::vector<float> blk;
    add_block(blk, 100, 100, 110, 110);
    add_block(blk, 500, 100, 600, 200);
    detector.answer = blk;
    auto regions = fg::detect_text_regions(detector, 2048, 1000, solid(2048, 1000, {255, 255, 255, 255}));
    ASSERT_TRUE(regions) << regions.error();
    EXPECT_EQ(detector.shape, (std::vector<std::int64_t>{1, 3, 1024, 1024}));
    EXPECT_EQ(detector.output, "blk");
    // The 100..110 block paints 11 cells, widens to 88..122 (35 cells) and maps at scale 0.5 to
    // 176 with size 70. The 500..600 block widens to 488..612 (125 cells) and maps to 976 with
    // size 250, so it comes first as the larger.
    EXPECT_EQ(*regions, (std::vector<TextRegion>{{976, 176, 250, 250}, {176, 176, 70, 70}}));

    // Fewer than seven floats hold no row, which is success with no regions rather than an error.
    detector.answer = std::vector<float>{1, 2, 3, 4, 5, 6};  // less than one row
    auto none = fg::detect_text_regions(detector, 64, 64, solid(64, 64, {0, 0, 0, 255}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // The session's error text reaches the caller unchanged.
    detector.answer = std::unexpected(std::string("Invalid output name:blk"));
    auto failed = fg::detect_text_regions(detector, 64, 64, solid(64, 64, {0, 0, 0, 255}));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Invalid output name:blk");
}

}  // namespace
