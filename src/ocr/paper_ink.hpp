#pragma once
// Paper and ink colours of a text box, sampled from the page under its rectangle.

#include <cstdint>
#include <span>

#include "ocr/results.hpp"

namespace fg {

// Integer luma 0..255 of an sRGB pixel (alpha ignored).
inline std::uint8_t pixel_luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint8_t>((299u * r + 587u * g + 114u * b) / 1000u);
}

// Sets `box.paper` (always) and `box.ink` (none when the box shows no distinct
// ink) from the RGBA pixels (rows top to bottom, width * 4 bytes each) under
// the box's rectangle, and answers true. Answers false and leaves the box
// alone when `rgba` holds fewer than width * height * 4 bytes or the rectangle
// clipped to the page is empty.
bool estimate_paper_and_ink(OcrBox& box, std::span<const std::uint8_t> rgba, std::uint32_t width,
                            std::uint32_t height);

}  // namespace fg
