// stb_image compiled for GIF and BMP only: it must
// never guess a format we do not recognise (TGA in particular).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS (1 << 28)
#ifdef __GNUC__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#ifdef __GNUC__
#pragma GCC diagnostic pop
#endif

#include <cstring>
#include <memory>

#include "manga/image_decoders.hpp"

namespace fg::image {
namespace {

struct StbFree {
    void operator()(void* p) const { stbi_image_free(p); }
};

// stb keeps its failure reason per thread (STBI_THREAD_LOCAL).
std::string stb_text(const char* kind) {
    const char* why = stbi_failure_reason();
    return std::string(kind) + ": " + (why ? why : "decoding failed");
}

// stb reads zeros past the end of a BMP; refuse an uncompressed one whose
// pixel rows are not all there.
bool bmp_truncated(Bytes d) {
    if (d.size() < 30) return true;
    auto le32 = [&](std::size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | std::uint32_t(d[at + 3]) << 24; };
    const std::uint32_t offset = le32(10), header = le32(14);
    if (header < 40 || d.size() < 34) return false;  // old OS/2 headers: leave to stb
    const std::int64_t w = std::int32_t(le32(18)), h = std::int32_t(le32(22));
    const unsigned bpp = d[28] | d[29] << 8;
    const std::uint32_t compression = le32(30);
    if (compression != 0 && compression != 3 && compression != 6) return false;  // RLE and friends
    const std::uint64_t row = ((std::uint64_t(w < 0 ? -w : w) * bpp + 31) / 32) * 4;
    return std::uint64_t(offset) + row * std::uint64_t(h < 0 ? -h : h) > d.size();
}

}  // namespace

Result decode_stb(Bytes data) {
    const auto* buf = data.data();
    if (data.size() > 0x7FFFFFFF) return std::unexpected(std::string("image file is too large"));
    const int len = static_cast<int>(data.size());
    const char* kind = sniff(data) == Format::Gif ? "GIF" : "BMP";
    if (sniff(data) == Format::Bmp && bmp_truncated(data))
        return std::unexpected(std::string("BMP: pixel data is truncated"));
    int w = 0, h = 0, ch = 0;
    if (!stbi_info_from_memory(buf, len, &w, &h, &ch)) return std::unexpected(stb_text(kind));
    auto img = allocate(std::uint64_t(w), std::uint64_t(h));
    if (!img) return img;
    int rw = 0, rh = 0;
    {
        // For a GIF this is the first frame.
        std::unique_ptr<stbi_uc, StbFree> px(stbi_load_from_memory(buf, len, &rw, &rh, &ch, 4));
        if (!px) return std::unexpected(stb_text(kind));
        if (rw != w || rh != h) return std::unexpected(std::string(kind) + ": inconsistent size");
        std::memcpy(img->rgba.data(), px.get(), img->rgba.size());
    }
    return img;
}

}  // namespace fg::image
