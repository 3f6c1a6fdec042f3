/*
 * Finds the speech bubble around a text region on an RGBA page. find_bubble lays a grid of square
 * cells over a window around the region, gives each cell the darkest luma of its pixels, and takes
 * the paper brightness from the cells under the region. It then floods outward from those cells
 * through cells bright enough to be paper. A fill that reaches too far along the open window
 * edges, or grows too large for the region, is rejected. Otherwise the marked cells give the
 * bubble's box, its mean colour, and its per-row extents, which build_bubble_bands turns into
 * kBands horizontal bands giving the width shared by their rows.
 */
#include "ocr/bubble_shape.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ocr/paper_ink.hpp"

namespace fg {

namespace {

// The number of bands the bubble's height is cut into; every result has exactly this many.
constexpr std::size_t kBands = 32;
// The cell size is chosen so the window's longer side is at most about this many cells.
constexpr std::uint64_t kMaxCells = 360;

// The search window around the region and its grid of c x c cells.
struct Grid {
    // Window origin in page pixels, cell side in pixels, grid width and height in cells, and one
    // value and one mark per cell in row-major order.
    std::uint64_t left = 0, top = 0, cell = 1;
    std::size_t gw = 0, gh = 0;
    std::vector<std::uint8_t> value;   // darkest luma of each cell
    std::vector<std::uint8_t> marked;  // cells of the bubble

    // Row-major index: cell (i, j) lies at j * gw + i.
    std::size_t at(std::size_t i, std::size_t j) const { return j * gw + i; }
};

// Each cell holds the smallest luma of its pixels, so that thin dark outlines
// survive the coarse grid.
void fill_cell_values(Grid& g, const PageImage& page) {
    // Only whole cells are read, so pixels to the right of or below the last full cell are never
    // sampled.
    g.value.assign(g.gw * g.gh, 255);
    const std::size_t stride = std::size_t{page.width} * 4;
    for (std::size_t j = 0; j < g.gh; ++j) {
        for (std::size_t py = 0; py < g.cell; ++py) {
            const std::uint8_t* row = page.rgba.data() + (g.top + j * g.cell + py) * stride;
            for (std::size_t i = 0; i < g.gw; ++i) {
                std::uint8_t& v = g.value[g.at(i, j)];
                const std::uint8_t* p = row + (g.left + i * g.cell) * 4;
                for (std::size_t px = 0; px < g.cell; ++px, p += 4)
                    v = std::min(v, pixel_luma(p[0], p[1], p[2]));
            }
        }
    }
}

// Marks every cell reachable from a bright seed through cells of at least
// `threshold`, with an explicit stack.
void flood(Grid& g, std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1,
           std::uint8_t threshold) {
    // Marks are cleared first, so a repeated flood starts over; a seed darker than the threshold
    // is not marked and does not spread.
    g.marked.assign(g.gw * g.gh, 0);
    std::vector<std::size_t> stack;
    auto visit = [&](std::size_t i, std::size_t j) {
        std::size_t k = g.at(i, j);
        if (!g.marked[k] && g.value[k] >= threshold) {
            g.marked[k] = 1;
            stack.push_back(k);
        }
    };
    for (std::size_t j = r0; j <= r1; ++j)
        for (std::size_t i = c0; i <= c1; ++i) visit(i, j);
    while (!stack.empty()) {
        std::size_t k = stack.back();
        stack.pop_back();
        // Spreads to the four edge neighbours only, so a fill cannot pass through two dark cells
        // that meet only at a corner.
        std::size_t i = k % g.gw, j = k / g.gw;
        if (i > 0) visit(i - 1, j);
        if (i + 1 < g.gw) visit(i + 1, j);
        if (j > 0) visit(i, j - 1);
        if (j + 1 < g.gh) visit(i, j + 1);
    }
}

}  // namespace

std::optional<Bubble> find_bubble(const PageImage& page, std::uint32_t x, std::uint32_t y,
                                  std::uint32_t w, std::uint32_t h) {
    const std::uint64_t W = page.width, H = page.height;
    // Also rejects a buffer holding fewer than width times height pixels.
    if (w == 0 || h == 0 || W == 0 || page.rgba.size() / 4 / W < H) return std::nullopt;

    // Search window: the region widened by 80% of its longer side, cut by the page.
    const auto m = static_cast<std::uint64_t>(static_cast<double>(std::max(w, h)) * 0.8);
    Grid g;
    g.left = x > m ? x - m : 0;
    g.top = y > m ? y - m : 0;
    const std::uint64_t right = std::min<std::uint64_t>(W, std::uint64_t{x} + w + m);
    const std::uint64_t bottom = std::min<std::uint64_t>(H, std::uint64_t{y} + h + m);
    if (right <= g.left || bottom <= g.top) return std::nullopt;
    const std::uint64_t sw = right - g.left, sh = bottom - g.top;
    // Ceiling of the longer side over 360; a 1000-pixel side gives a cell of 3 pixels and 333
    // cells.
    g.cell = std::max<std::uint64_t>(1, (std::max(sw, sh) + kMaxCells - 1) / kMaxCells);
    g.gw = sw / g.cell;
    g.gh = sh / g.cell;
    if (g.gw < 3 || g.gh < 3) return std::nullopt;
    fill_cell_values(g, page);

    // Seeds: the cells under the region.
    const std::size_t c0 = std::min<std::uint64_t>(g.gw - 1, (x - g.left) / g.cell);
    const std::size_t c1 = std::min<std::uint64_t>(g.gw - 1, (std::uint64_t{x} + w - 1 - g.left) / g.cell);
    const std::size_t r0 = std::min<std::uint64_t>(g.gh - 1, (y - g.top) / g.cell);
    const std::size_t r1 = std::min<std::uint64_t>(g.gh - 1, (std::uint64_t{y} + h - 1 - g.top) / g.cell);
    std::vector<std::uint8_t> seeds;
    for (std::size_t j = r0; j <= r1; ++j)
        for (std::size_t i = c0; i <= c1; ++i) seeds.push_back(g.value[g.at(i, j)]);
    std::sort(seeds.begin(), seeds.end());
    // Takes the 85th percentile of the seed values; with 20 seeds this is the 18th darkest, so
    // dark text inside the region does not lower the paper level.
    const std::uint8_t paper = seeds[seeds.size() * 85 / 100];
    if (paper < 150) return std::nullopt;  // not on bright paper (screen tone, art)
    // The threshold lets cells be up to 45 darker than the paper; because paper is at least 150
    // here, it never goes below 105.
    flood(g, c0, c1, r0, r1, static_cast<std::uint8_t>(paper - 45));

    // Leak test on the window sides that lie inside the page: a fill that
    // reaches them ran out of the bubble into open page.
    std::size_t border = 0;
    for (std::size_t i = 0; i < g.gw; ++i) {
        if (y > m) border += g.marked[g.at(i, 0)];
        if (std::uint64_t{y} + h + m < H) border += g.marked[g.at(i, g.gh - 1)];
    }
    for (std::size_t j = 0; j < g.gh; ++j) {
        if (x > m) border += g.marked[g.at(0, j)];
        if (std::uint64_t{x} + w + m < W) border += g.marked[g.at(g.gw - 1, j)];
    }
    // The limit is 2% of the grid's perimeter in cells; for a 300 by 300 grid a fill may touch 24
    // counted edge cells.
    if (static_cast<float>(border) > 0.02f * 2.0f * static_cast<float>(g.gw + g.gh))
        return std::nullopt;

    // Each row keeps only the span from its first to its last marked cell (end exclusive); gaps
    // inside the row are not recorded.
    std::vector<std::optional<RowExtent>> extents(g.gh);
    std::size_t first_row = g.gh, end_row = 0, leftmost = g.gw, rightmost = 0;
    std::uint64_t sum_r = 0, sum_g = 0, sum_b = 0, count = 0;
    const std::size_t stride = std::size_t{page.width} * 4;
    for (std::size_t j = 0; j < g.gh; ++j) {
        for (std::size_t i = 0; i < g.gw; ++i) {
            if (!g.marked[g.at(i, j)]) continue;
            auto& e = extents[j];
            if (!e) e = RowExtent{i, i + 1};
            else e->end = i + 1;
            // The colour is sampled from each cell's top-left pixel, not averaged over the cell.
            const std::uint8_t* p =
                page.rgba.data() + (g.top + j * g.cell) * stride + (g.left + i * g.cell) * 4;
            sum_r += p[0];
            sum_g += p[1];
            sum_b += p[2];
            ++count;
        }
        if (const auto& e = extents[j]) {
            first_row = std::min(first_row, j);
            end_row = j + 1;
            leftmost = std::min(leftmost, e->first);
            rightmost = std::max(rightmost, e->end);
        }
    }
    if (count == 0) return std::nullopt;

    const auto bw = static_cast<float>(g.cell * (rightmost - leftmost));
    const auto bh = static_cast<float>(g.cell * (end_row - first_row));
    // A box more than eight times the region's area is taken as a fill that escaped the bubble.
    if (bw * bh > 8.0f * static_cast<float>(w) * static_cast<float>(h)) return std::nullopt;

    Bubble b;
    // Converted back to page pixels from the window origin and the cell size.
    b.x = static_cast<float>(g.left + g.cell * leftmost);
    b.y = static_cast<float>(g.top + g.cell * first_row);
    b.w = bw;
    b.h = bh;
    b.spans = build_bubble_bands(extents, first_row, end_row, leftmost, rightmost);
    b.fill = {static_cast<std::uint8_t>(sum_r / count), static_cast<std::uint8_t>(sum_g / count),
              static_cast<std::uint8_t>(sum_b / count)};
    return b;
}

// Bands with no usable rows keep the default {0.5, 0.5}. left and right are fractions of the
// bubble width measured from leftmost_start.
std::vector<BubbleBand> build_bubble_bands(std::span<const std::optional<RowExtent>> extents,
                                           std::size_t first_row, std::size_t end_row,
                                           std::size_t leftmost_start, std::size_t rightmost_end) {
    std::vector<BubbleBand> bands(kBands, BubbleBand{0.5f, 0.5f});
    // An empty row or column range returns all bands at the default.
    if (end_row <= first_row || rightmost_end <= leftmost_start) return bands;
    end_row = std::min(end_row, extents.size());
    const float rows_per_band = static_cast<float>(end_row - first_row) / static_cast<float>(kBands);
    const auto width = static_cast<float>(rightmost_end - leftmost_start);
    for (std::size_t b = 0; b < kBands; ++b) {
        // The start is rounded down and the end rounded up, so neighbouring bands may share rows.
        // With 10 rows each band covers 0.3125 rows: band 0 gives rows 0 to 1 and band 1 again
        // gives rows 0 to 1.
        std::size_t start = first_row + static_cast<std::size_t>(rows_per_band * static_cast<float>(b));
        std::size_t end = first_row + static_cast<std::size_t>(
                                          std::ceil(rows_per_band * static_cast<float>(b + 1)));
        // Every band covers at least one row, and none reaches past end_row or the number of
        // extents.
        end = std::min(std::max(end, start + 1), end_row);
        // The part of the width that every row of the band shares.
        bool any = false;
        std::size_t shared_first = 0, shared_end = 0;
        for (std::size_t j = start; j < end; ++j) {
            const auto& e = extents[j];
            if (!e) continue;
            shared_first = any ? std::max(shared_first, e->first) : e->first;
            shared_end = any ? std::min(shared_end, e->end) : e->end;
            any = true;
        }
        // Rows with no marked cells are skipped; when no row is marked, or the spans do not
        // overlap, the band keeps its default.
        if (!any || shared_end <= shared_first) continue;
        bands[b] = {static_cast<float>(shared_first) - static_cast<float>(leftmost_start),
                    static_cast<float>(shared_end) - static_cast<float>(leftmost_start)};
        bands[b].left /= width;
        bands[b].right /= width;
    }
    return bands;
}

}  // namespace fg
