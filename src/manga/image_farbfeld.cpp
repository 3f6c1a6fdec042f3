// farbfeld: "farbfeld", width and height as big-endian 32-bit, then 16-bit
// big-endian RGBA per pixel.
#include "manga/image_decoders.hpp"
#include "manga/image_limits.hpp"

namespace fg::image {

Result decode_farbfeld(Bytes d) {
    if (d.size() < 16) return std::unexpected(std::string("farbfeld: header is truncated"));
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) |
               d[at + 3];
    };
    std::uint64_t w = be32(8), h = be32(12);
    if (auto cap = check_pixel_count(w, h); !cap) return std::unexpected(cap.error());
    // Each pixel takes 8 bytes, and the check divides instead of multiplying so it cannot
    // overflow. With 800 data bytes and w = 10 at most 10 rows fit, so h = 11 is refused before
    // allocating.
    if (w != 0 && (d.size() - 16) / 8 / w < h) return std::unexpected(std::string("farbfeld: pixel data is truncated"));
    auto img = allocate(w, h);
    if (!img) return img;
    const std::uint8_t* p = d.data() + 16;
    // There is one 16-bit sample per RGBA byte, so the loop consumes exactly w * h * 8 bytes, the
    // amount checked above.
    for (std::size_t i = 0; i < img->rgba.size(); ++i, p += 2) img->rgba[i] = from16(unsigned(p[0]) << 8 | p[1]);
    return img;
}

}  // namespace fg::image
