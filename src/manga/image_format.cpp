/*
 * Identifies a format from its leading signature bytes and holds the helpers the decoders share:
 * an allocator that applies the pixel limit, and a float-to-8-bit conversion. sniff tests the
 * signatures in a fixed order and returns the first match, or Unknown.
 */
#include <cmath>
#include <cstring>

#include "manga/image_decoders.hpp"
#include "manga/image_limits.hpp"

namespace fg::image {
namespace {

// True only when the data holds n bytes at offset at and they equal sig; shorter data never
// matches.
bool starts(Bytes d, const char* sig, std::size_t n, std::size_t at = 0) {
    return d.size() >= at + n && std::memcmp(d.data() + at, sig, n) == 0;
}

bool is_avif_brand(Bytes d, std::size_t at) { return starts(d, "avif", 4, at) || starts(d, "avis", 4, at); }

// ISO-BMFF "ftyp" box whose major or one compatible brand is AVIF.
bool is_avif(Bytes d) {
    if (!starts(d, "ftyp", 4, 4)) return false;
    // The big-endian box size bounds the brand scan. A size below 16 or past the end of the data
    // falls back to the first 64 bytes, or to the whole data if it is shorter.
    std::uint32_t box = (std::uint32_t(d[0]) << 24) | (d[1] << 16) | (d[2] << 8) | d[3];
    if (box < 16 || box > d.size()) box = static_cast<std::uint32_t>(std::min<std::size_t>(d.size(), 64));
    if (is_avif_brand(d, 8)) return true;
    // Compatible brands start at offset 16, after the major brand at 8 and the minor version at
    // 12.
    for (std::size_t at = 16; at + 4 <= box; at += 4)
        if (is_avif_brand(d, at)) return true;
    return false;
}

}  // namespace

Format sniff(Bytes d) {
    if (starts(d, "\xFF\xD8\xFF", 3)) return Format::Jpeg;
    if (starts(d, "\x89PNG\r\n\x1A\n", 8)) return Format::Png;
    if (starts(d, "RIFF", 4) && starts(d, "WEBP", 4, 8)) return Format::WebP;
    if (is_avif(d)) return Format::Avif;
    if (starts(d, "GIF87a", 6) || starts(d, "GIF89a", 6)) return Format::Gif;
    if (starts(d, "II*\0", 4) || starts(d, "MM\0*", 4) || starts(d, "II+\0", 4) || starts(d, "MM\0+", 4))
        return Format::Tiff;
    if (starts(d, "\x76\x2F\x31\x01", 4)) return Format::Exr;
    if (starts(d, "BM", 2)) return Format::Bmp;
    if (starts(d, "\0\0\1\0", 4)) return Format::Ico;
    if (d.size() >= 2 && d[0] == 'P' && d[1] >= '1' && d[1] <= '7') return Format::Pnm;
    if (starts(d, "#?RADIANCE", 10) || starts(d, "#?RGBE", 6)) return Format::Hdr;
    if (starts(d, "farbfeld", 8)) return Format::Farbfeld;
    return Format::Unknown;
}

std::expected<PageImage, std::string> allocate(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return std::unexpected(std::string("image has no pixels"));
    if (auto ok = check_pixel_count(width, height); !ok) return std::unexpected(ok.error());
    PageImage img;
    img.width = static_cast<std::uint32_t>(width);
    img.height = static_cast<std::uint32_t>(height);
    img.rgba.resize(width * height * 4);
    return img;
}

std::uint8_t from_float(float v) {
    // Values that are not positive, NaN included, give 0, and values of 1 or more give 255. Values
    // between are scaled and rounded, so 0.5 gives lround(127.5) = 128.
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace fg::image
