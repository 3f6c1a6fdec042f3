// ICO: a directory of images, each a PNG or a headerless BMP (DIB) whose
// height counts the colour rows and the 1-bit transparency mask. The largest
// image is decoded.
#include <cstring>

#include "manga/image_decoders.hpp"

namespace fg::image {
namespace {

std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Wraps a headerless DIB in an in-memory BMP file so decode_stb can read it. Images below 32 bits
// per pixel then get the transparency mask applied.
Result decode_dib(Bytes dib) {
    if (dib.size() < 40) return std::unexpected(std::string("ICO: image header is truncated"));
    const std::uint32_t header = le32(dib.data());
    const std::int32_t w = static_cast<std::int32_t>(le32(dib.data() + 4));
    const std::int32_t h2 = static_cast<std::int32_t>(le32(dib.data() + 8));
    const unsigned bpp = le16(dib.data() + 14);
    const std::uint32_t compression = le32(dib.data() + 16);
    std::uint32_t colors = le32(dib.data() + 32);
    // The stored height h2 counts the colour rows and the mask rows together, so it must be at
    // least 2, and half of it is the picture height.
    if (header < 40 || header > dib.size() || w <= 0 || h2 <= 1 || w > 65536 || h2 > 131072)
        return std::unexpected(std::string("ICO: invalid image header"));
    const std::int32_t h = h2 / 2;
    // Up to 8 bits per pixel, a colour count of zero means a full palette of 2^bpp entries.
    if (bpp <= 8 && colors == 0) colors = 1u << bpp;
    if (colors > 256) return std::unexpected(std::string("ICO: invalid palette size"));
    // The pixel offset skips the 14-byte file header, the DIB header, 4 bytes per palette entry
    // and, for compression 3 with a 40-byte header, three 4-byte masks. For example, 8 bpp with a
    // 40-byte header gives 14 + 40 + 1024 = 1078.
    std::uint32_t offset = 14 + header + colors * 4 + (compression == 3 && header == 40 ? 12 : 0);

    // A BMP file around the DIB with the mask rows left out of its height.
    std::vector<std::uint8_t> bmp(14 + dib.size());
    std::memcpy(bmp.data(), "BM", 2);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, offset);
    std::memcpy(bmp.data() + 14, dib.data(), dib.size());
    // This overwrites the copied height field at DIB offset 8 with the halved height, so the BMP
    // decoder stops before the mask rows.
    put32(14 + 8, static_cast<std::uint32_t>(h));
    auto img = decode_stb(bmp);
    if (!img) return std::unexpected("ICO: " + img.error());

    // The AND mask: 1 bits are transparent. 32-bit images carry their own alpha.
    if (bpp < 32) {
        const std::size_t color_row = ((std::size_t(w) * bpp + 31) / 32) * 4;
        const std::size_t mask_row = ((std::size_t(w) + 31) / 32) * 4;
        // The mask follows the colour rows, and rows of both are padded to multiples of 4 bytes: a
        // 20-pixel 4-bit image has 12-byte colour rows and 4-byte mask rows. A mask that does not
        // fit in the data is skipped, leaving the image opaque.
        const std::size_t mask_at = offset - 14 + color_row * std::size_t(h);
        if (mask_at + mask_row * std::size_t(h) <= dib.size()) {
            for (std::int32_t y = 0; y < h; ++y) {
                const std::uint8_t* row = dib.data() + mask_at + mask_row * std::size_t(h - 1 - y);  // bottom-up
                for (std::int32_t x = 0; x < w; ++x)
                    if ((row[x / 8] >> (7 - x % 8)) & 1) img->rgba[(std::size_t(y) * w + x) * 4 + 3] = 0;
            }
        }
    }
    return img;
}

}  // namespace

Result decode_ico(Bytes d) {
    if (d.size() < 6) return std::unexpected(std::string("ICO: header is truncated"));
    const unsigned count = le16(d.data() + 4);
    if (count == 0) return std::unexpected(std::string("ICO: no images in the file"));
    if (d.size() < 6 + 16 * std::size_t(count)) return std::unexpected(std::string("ICO: directory is truncated"));
    std::size_t best = 0;
    std::uint64_t best_key = 0;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* e = d.data() + 6 + 16 * i;
        std::uint64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        // A width or height byte of 0 means 256. The key ranks entries by area, then by the bit
        // count at entry offset 6, and on equal keys the earlier entry is kept.
        std::uint64_t key = (w * h) << 16 | le16(e + 6);  // size first, then bits per pixel
        if (i == 0 || key > best_key) {
            best = i;
            best_key = key;
        }
    }
    const std::uint8_t* e = d.data() + 6 + 16 * best;
    const std::uint32_t size = le32(e + 8), offset = le32(e + 12);
    if (offset > d.size() || size > d.size() - offset) return std::unexpected(std::string("ICO: image data is truncated"));
    Bytes data = d.subspan(offset, size);
    if (sniff(data) == Format::Png) return decode_png(data);
    return decode_dib(data);
}

}  // namespace fg::image
