#pragma once
// The speech bubble around a recognised text region: its rectangle, its
// outline as 32 horizontal bands, and its fill colour.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "manga/page_image.hpp"
#include "ocr/results.hpp"

namespace fg {

// The marked cells of one grid row: the leftmost one and one past the rightmost.
struct RowExtent {
    std::size_t first = 0;
    std::size_t end = 0;
};

// The bubble around the region (x, y, w, h in page pixels), or none when the
// region does not sit in a closed bright area of sensible size. Never fails; a
// page whose pixel buffer is shorter than width * height * 4 has no bubble.
std::optional<Bubble> find_bubble(const PageImage& page, std::uint32_t x, std::uint32_t y,
                                  std::uint32_t w, std::uint32_t h);

// The 32 bands, top to bottom, of a bubble spanning the grid rows
// [first_row, end_row) and the columns [leftmost_start, rightmost_end).
// `extents` is indexed by grid row; rows without marked cells are none.
std::vector<BubbleBand> build_bubble_bands(std::span<const std::optional<RowExtent>> extents,
                                           std::size_t first_row, std::size_t end_row,
                                           std::size_t leftmost_start, std::size_t rightmost_end);

}  // namespace fg
