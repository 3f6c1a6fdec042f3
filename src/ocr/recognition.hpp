#pragma once
// Reading the text of one detected region: the cut-out is stretched to
// 224 x 224, encoded once, then decoded token by token with greedy choice.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "manga/page_image.hpp"
#include "ocr/detection.hpp"

namespace fg {

class ModelSession;
struct OcrEngine;

inline constexpr std::int64_t kStartToken = 2;
inline constexpr std::int64_t kEndToken = 3;
inline constexpr std::size_t kLogitsWidth = 6144;
inline constexpr std::size_t kMaxDecoderRuns = 128;
inline constexpr std::uint32_t kEncoderSide = 224;
inline constexpr std::size_t kHiddenValues = 197 * 768;

// The encoder input [1, 3, 224, 224]: the region (clipped to the page)
// stretched to 224 x 224, planar R, G, B, each byte / 127.5 - 1.
std::vector<float> encoder_input(const PageImage& page, const TextRegion& region);

// Index of the largest value, the lowest on ties; NaN never wins; 0 when no
// value beats minus infinity.
std::size_t greedy_choice(std::span<const float> row);

// Token ids after the start token, from up to 128 decoder runs over the whole
// sequence so far; the end token stops it and is not kept.
std::expected<std::vector<std::int64_t>, std::string> greedy_decode(ModelSession& decoder,
                                                                    std::span<const float> hidden);

// The region's text, trimmed, possibly empty. Errors are the inference
// library's texts or a model answer of the wrong size.
std::expected<std::string, std::string> recognise_region(OcrEngine& engine, const PageImage& page,
                                                         const TextRegion& region);

}  // namespace fg
