/*
 * Decodes PNG with libspng, treating CRC mismatches as errors and capping the chunk size and the
 * chunk cache at 64 MiB. Before allocating, the IHDR size is checked against the pixel limit and
 * against the data length. Images are decoded to 8-bit RGBA with tRNS transparency applied, and
 * 16-bit images go through a buffer twice as wide so their samples can be scaled down.
 */
#include <spng.h>

#include <memory>

#include "manga/image_decoders.hpp"
#include "manga/image_limits.hpp"

namespace fg::image {
namespace {

struct SpngFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

std::string spng_text(int rc) { return std::string("PNG: ") + spng_strerror(rc); }

}  // namespace

Result decode_png(Bytes data) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx) return std::unexpected(std::string("PNG: out of memory"));
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    spng_set_chunk_limits(ctx.get(), 64u << 20, 64u << 20);
    if (int rc = spng_set_png_buffer(ctx.get(), data.data(), data.size())) return std::unexpected(spng_text(rc));
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) return std::unexpected(spng_text(rc));
    // Deflate expands at most about 1032 times: a file too short for its
    // declared size is refused before the pixels are allocated.
    const unsigned channels = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4
                              : ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR     ? 3
                              : ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2
                                                                                   : 1;
    // Each row holds one filter byte plus its packed samples. A 100 x 100 RGB 8-bit image gives
    // 100 * (1 + 300) = 30100 bytes, so data shorter than 27 bytes is refused.
    const std::uint64_t raw = std::uint64_t(ihdr.height) * (1 + (std::uint64_t(ihdr.width) * channels * ihdr.bit_depth + 7) / 8);
    if (auto cap = check_pixel_count(ihdr.width, ihdr.height); !cap) return std::unexpected(cap.error());
    if (raw / 1100 > data.size()) return std::unexpected(std::string("PNG: image data is too short for the declared size"));
    auto img = allocate(ihdr.width, ihdr.height);
    if (!img) return img;
    if (ihdr.bit_depth != 16) {
        int rc = spng_decode_image(ctx.get(), img->rgba.data(), img->rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        if (rc) return std::unexpected(spng_text(rc));
        return img;
    }
    // 16-bit samples are scaled, not cut to their high byte.
    std::vector<std::uint8_t> wide(img->rgba.size() * 2);
    int rc = spng_decode_image(ctx.get(), wide.data(), wide.size(), SPNG_FMT_RGBA16, SPNG_DECODE_TRNS);
    if (rc) return std::unexpected(spng_text(rc));
    const auto* s = reinterpret_cast<const std::uint16_t*>(wide.data());  // host byte order
    for (std::size_t i = 0; i < img->rgba.size(); ++i) img->rgba[i] = from16(s[i]);
    return img;
}

}  // namespace fg::image
