#pragma once
// Reading a page and decoding it to 8-bit RGBA. The format is recognised from
// the data's leading signature, never from a file name.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>

#include "manga/page.hpp"
#include "manga/page_image.hpp"

namespace fg {

// JPEG, PNG, WebP, AVIF, GIF, TIFF, OpenEXR, BMP, ICO, PNM, Radiance HDR or
// farbfeld; the first frame of an animation. No orientation tag or colour
// profile is applied. Errors are the decoder's texts.
std::expected<PageImage, std::string> decode_image(std::span<const std::uint8_t> bytes);

// A PDF page rendered 2000 pixels wide; anything else read and decoded.
std::expected<PageImage, std::string> load_page_image(const PageLocation& location);
std::expected<PageImage, std::string> load_page_image(const PageEntry& page);

struct ImageSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const ImageSize&) const = default;
};

struct ReducedImage {
    PageImage image;      // at least `wanted` in both sides, maybe smaller than the original
    ImageSize original;   // the size the data declares
};

// Like decode_image, but a JPEG is decoded at the smallest scaling factor
// whose result is still at least `wanted(original size)` in both sides.
// Other formats come out full size.
std::expected<ReducedImage, std::string> decode_image_reduced(std::span<const std::uint8_t> bytes,
                                                              const std::function<ImageSize(ImageSize)>& wanted);

}  // namespace fg
