/*
 * Turns a page's RGBA pixels into the detector's canvas input, and turns the detector's "blk" rows
 * back into page-pixel text regions. On the way in, the page's longer side is fitted to the canvas
 * and the page is resized with a triangle filter whose taps are precomputed per axis. It is then
 * composited over grey into planar floats. On the way out, confident blocks are painted into a
 * canvas mask, the mask is widened, 4-connected blobs are flooded, and each blob's box is mapped
 * back through the same fit scale. detect_text_regions joins both halves around one model run,
 * computing fit_to_canvas from the same size on each side so both use one scale.
 */
#include "ocr/detection.hpp"

#include <algorithm>
#include <cmath>

#include "ocr/engine.hpp"

namespace fg {

namespace {

constexpr std::uint8_t kCanvasGrey = 114;
constexpr float kMinConfidence = 0.3f;
constexpr std::uint32_t kWiden = 12;
constexpr std::uint32_t kMinBlobSide = 12;
constexpr std::size_t kCells = std::size_t{kCanvasSide} * kCanvasSide;

// Rounds side * scale to the nearest whole value and clamps it to [1, kCanvasSide], so a very thin
// page still gets one canvas pixel. Example: a 3000 x 1500 page has scale 1024 / 3000 ≈ 0.3413, so
// its height becomes 512.
std::uint32_t scaled_side(std::uint32_t side, float scale) {
    long v = std::lround(static_cast<float>(side) * scale);
    return static_cast<std::uint32_t>(std::clamp<long>(v, 1, kCanvasSide));
}

// Which input samples feed each output sample, and how much.
struct Taps {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> count;
    std::vector<float> weights;  // `stride` per output sample
    std::size_t stride = 0;
};

// When shrinking (ratio above 1) the triangle's radius grows to the ratio so every input sample
// contributes; when enlarging it stays at 1. Example: 2048 to 1024 gives ratio 2 and stride 6. For
// output 0, centre is 1.0, left is floor(-1) clamped to 0, and right is 3. The raw weights for i =
// 0, 1, 2 are 0.75, 0.75 and 0.25, summing to 1.75 before normalising.
Taps triangle_taps(std::uint32_t in, std::uint32_t out) {
    const float ratio = static_cast<float>(in) / static_cast<float>(out);
    const float sratio = std::max(ratio, 1.0f);
    const float support = sratio;  // the triangle reaches 1 sample, widened when shrinking
    Taps taps;
    taps.stride = static_cast<std::size_t>(std::ceil(support)) * 2 + 2;
    taps.first.resize(out);
    taps.count.resize(out);
    taps.weights.assign(taps.stride * out, 0.0f);
    for (std::uint32_t o = 0; o < out; ++o) {
        const float centre = (static_cast<float>(o) + 0.5f) * ratio;
        auto left = static_cast<long>(std::floor(centre - support));
        // Clamped into the input so first[o] is a valid sample even at the image edges.
        left = std::clamp<long>(left, 0, static_cast<long>(in) - 1);
        auto right = static_cast<long>(std::ceil(centre + support));
        // At least one tap per output sample.
        right = std::clamp<long>(right, left + 1, static_cast<long>(in));
        // At most `stride` taps, so the weights fit this sample's row of the table.
        right = std::min<long>(right, left + static_cast<long>(taps.stride));
        float* w = &taps.weights[taps.stride * o];
        float sum = 0.0f;
        for (long i = left; i < right; ++i) {
            float t = std::abs((static_cast<float>(i) - (centre - 0.5f)) / sratio);
            w[i - left] = std::max(0.0f, 1.0f - t);
            sum += w[i - left];
        }
        // Normalising to a sum of 1 keeps flat areas at their value where the edge cuts the
        // triangle short.
        if (sum > 0.0f) {
            for (long i = left; i < right; ++i) w[i - left] /= sum;
        } else {
            w[0] = 1.0f;  // a sample exactly between two taps of zero weight
        }
        taps.first[o] = static_cast<std::uint32_t>(left);
        taps.count[o] = static_cast<std::uint32_t>(right - left);
    }
    return taps;
}

// Rounds the weighted sum to a whole value and clamps it into 0..255.
std::uint8_t to_byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
}

}  // namespace

CanvasFit fit_to_canvas(std::uint32_t width, std::uint32_t height) {
    const float scale = static_cast<float>(kCanvasSide) / static_cast<float>(std::max(width, height));
    return {scale, scaled_side(width, scale), scaled_side(height, scale)};
}

PageImage resize_triangle(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                          std::uint32_t new_width, std::uint32_t new_height) {
    const Taps across = triangle_taps(width, new_width);
    const Taps down = triangle_taps(height, new_height);

    // Each output row on its own: the vertical taps summed into one float row,
    // then the horizontal taps, so memory stays at one source row.
    PageImage out{new_width, new_height, std::vector<std::uint8_t>(std::size_t{new_width} * new_height * 4)};
    // One source row's worth of floats, four interleaved channels per pixel, holding the
    // vertically weighted sum for the current output row.
    const std::size_t src_len = std::size_t{width} * 4;
    std::vector<float> column_sums(src_len);
    for (std::uint32_t o = 0; o < new_height; ++o) {
        // Cleared for each output row because the taps accumulate into it.
        std::fill(column_sums.begin(), column_sums.end(), 0.0f);
        const float* wv = &down.weights[down.stride * o];
        for (std::uint32_t k = 0; k < down.count[o]; ++k) {
            const std::uint8_t* src = rgba.data() + std::size_t{down.first[o] + k} * src_len;
            for (std::size_t i = 0; i < src_len; ++i) column_sums[i] += wv[k] * static_cast<float>(src[i]);
        }
        std::uint8_t* dst = out.rgba.data() + std::size_t{o} * new_width * 4;
        for (std::uint32_t x = 0; x < new_width; ++x) {
            const float* wh = &across.weights[across.stride * x];
            float acc[4] = {0, 0, 0, 0};
            for (std::uint32_t k = 0; k < across.count[x]; ++k) {
                const float* p = &column_sums[std::size_t{across.first[x] + k} * 4];
                for (int c = 0; c < 4; ++c) acc[c] += wh[k] * p[c];
            }
            // Alpha is filtered like the colour channels and composited later in detector_input.
            for (int c = 0; c < 4; ++c) dst[x * 4 + c] = to_byte(acc[c]);
        }
    }
    return out;
}

std::vector<float> detector_input(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                  std::uint32_t height) {
    const CanvasFit fit = fit_to_canvas(width, height);
    const PageImage scaled = resize_triangle(rgba, width, height, fit.width, fit.height);
    // Cells outside the fitted fit.width x fit.height area keep this grey in all three planes;
    // each plane is kCells long, R then G then B.
    std::vector<float> input(kCells * 3, static_cast<float>(kCanvasGrey) / 255.0f);
    for (std::uint32_t y = 0; y < fit.height; ++y) {
        for (std::uint32_t x = 0; x < fit.width; ++x) {
            const std::uint8_t* p = &scaled.rgba[(std::size_t{y} * fit.width + x) * 4];
            const unsigned a = p[3];
            const std::size_t cell = std::size_t{y} * kCanvasSide + x;
            for (int c = 0; c < 3; ++c) {
                // Source over grey, truncated to a whole byte.
                const unsigned v = (p[c] * a + kCanvasGrey * (255u - a)) / 255u;
                input[c * kCells + cell] = static_cast<float>(v) / 255.0f;
            }
        }
    }
    return input;
}

namespace {

// NaN maps to cell 0 because clamp would pass NaN through, and converting NaN to an integer is
// undefined; other values clamp to 0..1023 and truncate toward zero.
std::uint32_t to_cell(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, static_cast<float>(kCanvasSide - 1)));
}

}  // namespace

CanvasMask paint_block_mask(std::span<const float> blk) {
    CanvasMask mask(kCells, 0);
    // Only complete 7-float rows are read, and a trailing partial row is ignored; fields past
    // confidence are unused.
    for (std::size_t row = 0; row + 7 <= blk.size(); row += 7) {
        const float cx = blk[row], cy = blk[row + 1], w = blk[row + 2], h = blk[row + 3];
        // Written as a negated comparison, it also skips a NaN confidence.
        if (!(blk[row + 4] >= kMinConfidence)) continue;
        const std::uint32_t left = to_cell(cx - w * 0.5f), right = to_cell(cx + w * 0.5f);
        const std::uint32_t top = to_cell(cy - h * 0.5f), bottom = to_cell(cy + h * 0.5f);
        // A negative width or height yields an inverted box, which is skipped. Both ends are
        // painted, so cx 100 with w 10 fills cells 95..105.
        if (left > right || top > bottom) continue;
        for (std::uint32_t y = top; y <= bottom; ++y)
            std::fill_n(mask.begin() + std::size_t{y} * kCanvasSide + left, right - left + 1, 1);
    }
    return mask;
}

namespace {

// One line of cells (`count` cells `step` apart) widened by kWiden each way,
// using a running count of set cells within the window.
void widen_line(const std::uint8_t* in, std::uint8_t* out, std::size_t step) {
    // `set` counts the set cells in the window [i - r, i + r]. It starts with cells 0..r-1, and
    // each step adds cell i + r and drops cell i - r - 1. With r = 12, out[0] is 1 when any of
    // cells 0..12 is set. The count is exact because cells hold only 0 or 1.
    const long n = kCanvasSide, r = kWiden;
    long set = 0;
    for (long i = 0; i < std::min(r, n); ++i) set += in[i * step];
    for (long i = 0; i < n; ++i) {
        if (i + r < n) set += in[(i + r) * step];
        if (i - r - 1 >= 0) set -= in[(i - r - 1) * step];
        out[i * step] = set > 0 ? 1 : 0;
    }
}

}  // namespace

// Rows then columns give each set cell a 25 x 25 square. Two cells in one row with 24 empty cells
// between them therefore end up touching and form one blob.
CanvasMask widen_mask(const CanvasMask& mask) {
    CanvasMask across(kCells, 0), full(kCells, 0);
    for (std::size_t y = 0; y < kCanvasSide; ++y)
        widen_line(mask.data() + y * kCanvasSide, across.data() + y * kCanvasSide, 1);
    for (std::size_t x = 0; x < kCanvasSide; ++x)
        widen_line(across.data() + x, full.data() + x, kCanvasSide);
    return full;
}

// An explicit stack instead of recursion keeps deep floods on the million-cell canvas off the call
// stack. Cells are marked visited when pushed, so none is pushed twice.
std::vector<TextRegion> find_blobs(const CanvasMask& mask) {
    std::vector<std::uint8_t> visited(kCells, 0);
    std::vector<std::uint32_t> stack;
    std::vector<TextRegion> blobs;
    for (std::uint32_t start = 0; start < kCells; ++start) {
        if (!mask[start] || visited[start]) continue;
        visited[start] = 1;
        stack.push_back(start);
        std::uint32_t min_x = kCanvasSide, min_y = kCanvasSide, max_x = 0, max_y = 0;
        while (!stack.empty()) {
            const std::uint32_t cell = stack.back();
            stack.pop_back();
            const std::uint32_t x = cell % kCanvasSide, y = cell / kCanvasSide;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            auto visit = [&](std::uint32_t next) {
                if (mask[next] && !visited[next]) {
                    visited[next] = 1;
                    stack.push_back(next);
                }
            };
            if (x > 0) visit(cell - 1);
            if (x < kCanvasSide - 1) visit(cell + 1);
            if (y > 0) visit(cell - kCanvasSide);
            if (y < kCanvasSide - 1) visit(cell + kCanvasSide);
        }
        const std::uint32_t w = max_x - min_x + 1, h = max_y - min_y + 1;
        // Blobs under 12 cells on either side are dropped, though their cells stay visited.
        if (w >= kMinBlobSide && h >= kMinBlobSide) blobs.push_back({min_x, min_y, w, h});
    }
    // The stable sort keeps scan order (by each blob's first cell in row order) among blobs of
    // equal area.
    std::stable_sort(blobs.begin(), blobs.end(), [](const TextRegion& a, const TextRegion& b) {
        return std::uint64_t{a.w} * a.h > std::uint64_t{b.w} * b.h;
    });
    // Truncating after the sort keeps the largest blobs.
    if (blobs.size() > kMaxTextRegions) blobs.resize(kMaxTextRegions);
    return blobs;
}

namespace {

// Truncates toward zero.
std::uint32_t div_scale(std::uint32_t v, float scale) {
    return static_cast<std::uint32_t>(static_cast<float>(v) / scale);
}

// Start and length along one side of the page.
std::pair<std::uint32_t, std::uint32_t> to_page_span(std::uint32_t start, std::uint32_t length,
                                                     float scale, std::uint32_t side) {
    // The start is clamped so it lands inside the page. Example: width 3000, scale ≈ 0.3413,
    // canvas x 1000, w 30 gives start 2929. Length 87 is then trimmed to 3000 - 2929 = 71.
    const std::uint32_t s = std::min(div_scale(start, scale), side - 1);
    std::uint32_t l = div_scale(length, scale);
    // A length that scales to 0 becomes 1, so every region is at least one pixel.
    l = l == 0 ? 1 : std::min(l, side);
    return {s, std::min(side - s, l)};
}

}  // namespace

TextRegion to_page_region(const TextRegion& canvas, float scale, std::uint32_t width,
                          std::uint32_t height) {
    auto [x, w] = to_page_span(canvas.x, canvas.w, scale, width);
    auto [y, h] = to_page_span(canvas.y, canvas.h, scale, height);
    return {x, y, w, h};
}

std::vector<TextRegion> regions_from_blocks(std::span<const float> blk, float scale,
                                            std::uint32_t width, std::uint32_t height) {
    std::vector<TextRegion> regions = find_blobs(widen_mask(paint_block_mask(blk)));
    for (TextRegion& r : regions) r = to_page_region(r, scale, width, height);
    return regions;
}

std::expected<std::vector<TextRegion>, std::string> detect_text_regions(
    ModelSession& detector, std::uint32_t width, std::uint32_t height,
    std::span<const std::uint8_t> rgba) {
    const std::vector<float> input = detector_input(rgba, width, height);
    // The empty name selects the model's first input by position. The input vector stays alive
    // through run because ModelInput only views it.
    const ModelInput inputs[] = {{{}, input, {}, {1, 3, kCanvasSide, kCanvasSide}}};
    auto blk = detector.run(inputs, "blk");
    if (!blk) return std::unexpected(std::move(blk.error()));
    return regions_from_blocks(*blk, fit_to_canvas(width, height).scale, width, height);
}

}  // namespace fg
