#pragma once
// Finding the text regions of a page with the detector model: the page is
// scaled onto a 1024 x 1024 grey canvas, detected blocks are painted into a
// mask, widened so that neighbours join, and each blob becomes one region.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "manga/page_image.hpp"

namespace fg {

class ModelSession;

inline constexpr std::uint32_t kCanvasSide = 1024;
inline constexpr std::size_t kMaxTextRegions = 64;

// A detected region: canvas pixels while searching, page pixels at the end.
struct TextRegion {
    std::uint32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TextRegion&) const = default;
};

struct CanvasFit {
    float scale = 0.0f;  // 1024 / the page's longer side
    std::uint32_t width = 0, height = 0;  // the page's size on the canvas
    bool operator==(const CanvasFit&) const = default;
};

// Requires width and height > 0.
CanvasFit fit_to_canvas(std::uint32_t width, std::uint32_t height);

// Resizes RGBA pixels with the triangle (bilinear) filter, widened by the
// reduction ratio when shrinking. `rgba` holds at least width * height * 4 bytes.
PageImage resize_triangle(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                          std::uint32_t new_width, std::uint32_t new_height);

// The detector input [1, 3, 1024, 1024]: the page fitted to the canvas,
// composited over grey (114), planar R, G, B, each byte / 255.
std::vector<float> detector_input(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                  std::uint32_t height);

// 1024 x 1024 cells, 0 or 1, cell (x, y) at y * 1024 + x.
using CanvasMask = std::vector<std::uint8_t>;

// Paints the blocks of "blk" (rows of 7: cx, cy, w, h, confidence, ...) whose
// confidence is at least 0.3, both ends included.
CanvasMask paint_block_mask(std::span<const float> blk);

// Widens every set cell by 12 cells on each side (horizontal, then vertical).
CanvasMask widen_mask(const CanvasMask& mask);

// Blobs of 4-connected set cells at least 12 x 12, largest area first (stable
// over the row-order scan), at most 64, in canvas pixels.
std::vector<TextRegion> find_blobs(const CanvasMask& mask);

// A canvas region in page pixels, always inside the page and at least 1 x 1.
TextRegion to_page_region(const TextRegion& canvas, float scale, std::uint32_t width,
                          std::uint32_t height);

// Everything after the model run: "blk" values to page regions.
std::vector<TextRegion> regions_from_blocks(std::span<const float> blk, float scale,
                                            std::uint32_t width, std::uint32_t height);

// Runs the detector (its one input by position, output "blk"). Errors are
// the inference library's texts.
std::expected<std::vector<TextRegion>, std::string> detect_text_regions(
    ModelSession& detector, std::uint32_t width, std::uint32_t height,
    std::span<const std::uint8_t> rgba);

}  // namespace fg
