#pragma once
// Recognising one page: detection, recognition of each region, bubbles,
// ordering and merging of boxes, then paper and ink colours.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "manga/page.hpp"
#include "manga/page_image.hpp"
#include "ocr/results.hpp"

namespace fg {

struct OcrEngine;

// The page's boxes, right to left; an empty list for a page without text.
// Builds the process-wide engine on first use (downloading missing model
// files) and holds its lock throughout. `rgba` may be longer than
// width * height * 4. Errors: "RGBA buffer does not match dimensions",
// "OCR engine lock poisoned", "no config dir", or the download's, the
// system's or the inference library's text.
std::expected<std::vector<OcrBox>, std::string> run_ocr(std::uint32_t width, std::uint32_t height,
                                                        std::vector<std::uint8_t> rgba);

// Decodes the page as for display (a PDF page at 2000 pixels wide) and runs
// run_ocr on it; a decoding error is returned unchanged. Blocking.
std::expected<std::vector<OcrBox>, std::string> ocr_page(const PageEntry& page);

// The work done under the engine lock, on a page of exactly width * height * 4 bytes.
std::expected<std::vector<OcrBox>, std::string> recognise_page(OcrEngine& engine, const PageImage& page);

// Right edge (x + w) first, largest first, stable; then a box with a bubble
// joins the first earlier box whose bubble covers more than 0.8 of the
// smaller of the two bubbles: that box grows to hold both rectangles and
// takes the joining box's text after its own.
std::vector<OcrBox> order_and_merge_boxes(std::vector<OcrBox> boxes);

}  // namespace fg
