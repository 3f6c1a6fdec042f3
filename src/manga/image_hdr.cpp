// Radiance RGBE (.hdr): flat or run-length encoded scanlines, rows top to
// bottom ("-Y h +X w"). Values are clamped to 0..1 and scaled, no gamma curve.
// (stb's reader loops for ever on some truncated run-length data.)
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "manga/image_decoders.hpp"
#include "manga/image_limits.hpp"

namespace fg::image {
namespace {

// Returns the bytes up to the next newline, without the newline, and moves pos past it. At the end
// of the data the line runs to the end and pos stays at d.size().
std::string_view next_line(Bytes d, std::size_t& pos) {
    std::size_t start = pos;
    while (pos < d.size() && d[pos] != '\n') ++pos;
    std::string_view line(reinterpret_cast<const char*>(d.data()) + start, pos - start);
    if (pos < d.size()) ++pos;
    return line;
}

// An exponent byte of 0 means black. Otherwise each mantissa is multiplied by 2^(e - 136): e = 129
// with mantissa 128 gives 128 * 2^-7 = 1.0, which from_float turns into 255. Alpha is always
// opaque.
void put_rgbe(const std::uint8_t* e, std::uint8_t* out) {
    if (e[3] == 0) {
        out[0] = out[1] = out[2] = 0;
    } else {
        const float f = std::ldexp(1.0f, int(e[3]) - (128 + 8));
        for (int c = 0; c < 3; ++c) out[c] = from_float(e[c] * f);
    }
    out[3] = 255;
}

// One run-length scanline into `line` (w * 4 RGBE bytes, channel by channel).
bool read_rle(Bytes d, std::size_t& pos, std::uint32_t w, std::vector<std::uint8_t>& line) {
    // The four channels are stored one after another, each as its own series of w values, and are
    // interleaved into line as RGBE per pixel.
    for (int c = 0; c < 4; ++c) {
        std::uint32_t x = 0;
        while (x < w) {
            if (pos >= d.size()) return false;
            unsigned count = d[pos++];
            // A count above 128 is a run: the next byte repeated count - 128 times. Otherwise
            // count literal bytes follow. A zero count, or one that runs past the row width or the
            // data, is refused, so the loop always advances.
            if (count > 128) {
                count -= 128;
                if (count > w - x || pos >= d.size()) return false;
                const std::uint8_t v = d[pos++];
                for (unsigned k = 0; k < count; ++k) line[std::size_t(x++) * 4 + c] = v;
            } else {
                if (count == 0 || count > w - x || count > d.size() - pos) return false;
                for (unsigned k = 0; k < count; ++k) line[std::size_t(x++) * 4 + c] = d[pos++];
            }
        }
    }
    return true;
}

}  // namespace

Result decode_hdr(Bytes d) {
    std::size_t pos = 0;
    next_line(d, pos);  // "#?RADIANCE" or "#?RGBE"
    for (;;) {
        if (pos >= d.size()) return std::unexpected(std::string("HDR: header is truncated"));
        std::string_view line = next_line(d, pos);
        // An empty line ends the header. Of the FORMAT values only 32-bit_rle_rgbe is accepted,
        // and other keys are ignored.
        if (line.empty()) break;
        if (line.starts_with("FORMAT=") && line != "FORMAT=32-bit_rle_rgbe")
            return std::unexpected("HDR: unsupported format " + std::string(line.substr(7)));
    }
    const std::string size_line(next_line(d, pos));
    char* end = nullptr;
    if (!size_line.starts_with("-Y ")) return std::unexpected(std::string("HDR: unsupported orientation"));
    const unsigned long h = std::strtoul(size_line.c_str() + 3, &end, 10);
    if (!end || std::strncmp(end, " +X ", 4) != 0) return std::unexpected(std::string("HDR: unsupported orientation"));
    const unsigned long w = std::strtoul(end + 4, nullptr, 10);
    if (w == 0 || h == 0 || w > 0xFFFFFFFFul || h > 0xFFFFFFFFul)
        return std::unexpected(std::string("HDR: invalid image size"));
    if (auto cap = check_pixel_count(w, h); !cap) return std::unexpected(cap.error());
    // Every scanline takes at least a few bytes: refuse short data before allocating.
    if ((d.size() - pos) / 4 < h) return std::unexpected(std::string("HDR: unexpected end of file"));
    auto img = allocate(w, h);
    if (!img) return img;
    std::vector<std::uint8_t> line(std::size_t(w) * 4);
    for (std::size_t y = 0; y < h; ++y) {
        // A scanline counts as run-length encoded only when the width is 8 to 32767 and the line
        // starts with 2, 2 and the width as a big-endian 16-bit value. Any other scanline is read
        // as w flat RGBE quadruples.
        const bool rle = w >= 8 && w < 32768 && d.size() - pos >= 4 && d[pos] == 2 && d[pos + 1] == 2 &&
                         (std::uint32_t(d[pos + 2]) << 8 | d[pos + 3]) == w;
        if (rle) {
            pos += 4;
            if (!read_rle(d, pos, std::uint32_t(w), line)) return std::unexpected(std::string("HDR: invalid or truncated run-length data"));
        } else {
            if (d.size() - pos < line.size()) return std::unexpected(std::string("HDR: unexpected end of file"));
            std::memcpy(line.data(), d.data() + pos, line.size());
            pos += line.size();
        }
        std::uint8_t* out = img->rgba.data() + y * w * 4;
        for (std::size_t x = 0; x < w; ++x) put_rgbe(line.data() + x * 4, out + x * 4);
    }
    return img;
}

}  // namespace fg::image
