#pragma once
// The individual decoders behind decode_image. Each returns 8-bit RGBA and
// refuses images above the pixel limit before allocating their pixels.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "manga/page_image.hpp"

namespace fg::image {

using Bytes = std::span<const std::uint8_t>;
using Result = std::expected<PageImage, std::string>;

enum class Format { Unknown, Jpeg, Png, WebP, Avif, Gif, Tiff, Exr, Bmp, Ico, Pnm, Hdr, Farbfeld };

Format sniff(Bytes data);

// An RGBA image of the given size, or the limit's error.
std::expected<PageImage, std::string> allocate(std::uint64_t width, std::uint64_t height);

// 16-bit and float samples to 8 bits.
inline std::uint8_t from16(unsigned v) { return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u); }
std::uint8_t from_float(float v);

Result decode_jpeg(Bytes data, int scale_num = 1, int scale_denom = 1);
// Header size of a JPEG and the reduction chosen for a wanted size.
std::expected<std::pair<std::uint32_t, std::uint32_t>, std::string> jpeg_size(Bytes data);
std::pair<int, int> jpeg_scale_for(std::uint32_t w, std::uint32_t h, std::uint32_t min_w, std::uint32_t min_h);

Result decode_png(Bytes data);
Result decode_webp(Bytes data);
Result decode_avif(Bytes data);
Result decode_stb(Bytes data);  // GIF, BMP
Result decode_hdr(Bytes data);  // Radiance RGBE
Result decode_pnm(Bytes data);  // every Netpbm kind
Result decode_tiff(Bytes data);
Result decode_exr(Bytes data);
Result decode_ico(Bytes data);
Result decode_farbfeld(Bytes data);

}  // namespace fg::image
