/*
 * Decodes a TIFF held in memory into a PageImage through libtiff's client I/O. A Source carries
 * the bytes and a read position, and the callbacks below serve libtiff's reads, seeks and size
 * queries from it while refusing writes and memory mapping. The error handler stores the first
 * libtiff message in that same Source, so later failures report it instead of a generic text.
 * Decoding sets a per-call allocation cap, checks the image with TIFFRGBAImageOK, reads the whole
 * raster through the RGBA image interface, then converts libtiff's packed premultiplied pixels to
 * straight RGBA bytes.
 */
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "manga/image_decoders.hpp"
#include "manga/image_limits.hpp"

namespace fg::image {
namespace {

// The in-memory file libtiff reads through, plus the first error it reported.
struct Source {
    Bytes data;
    toff_t pos = 0;
    std::string error;
};

// Copies at most size bytes from the current position and advances it. At or past the end it
// returns 0, which libtiff takes as no more data. Example: with 10 bytes, pos 8 and size 4, it
// copies 2 bytes.
tsize_t read_proc(thandle_t h, tdata_t buf, tsize_t size) {
    auto* s = static_cast<Source*>(h);
    if (s->pos >= s->data.size()) return 0;
    std::size_t n = std::min<std::size_t>(std::size_t(size), s->data.size() - s->pos);
    std::memcpy(buf, s->data.data() + s->pos, n);
    s->pos += n;
    return static_cast<tsize_t>(n);
}
// Returning -1 makes any write fail; mode "rm" opens the file read-only without memory mapping.
tsize_t write_proc(thandle_t, tdata_t, tsize_t) { return -1; }
toff_t seek_proc(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<Source*>(h);
    // The base is 0 for SEEK_SET, the current position for SEEK_CUR and the data size for
    // SEEK_END.
    std::uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->data.size();
    std::uint64_t target = base + off;  // negative offsets wrap around and are refused below
    // A negative offset reaching before base is refused with -1 and pos is left unchanged.
    // Example: pos 5 with SEEK_CUR -6 fails, while -5 lands on 0. A position past the end is
    // accepted, and read_proc then returns 0.
    if (whence != SEEK_SET && static_cast<std::int64_t>(off) < 0 && std::uint64_t(-static_cast<std::int64_t>(off)) > base)
        return static_cast<toff_t>(-1);
    s->pos = target;
    return target;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<Source*>(h)->data.size(); }
// Returning 0 reports that no mapping is available, so every access goes through read_proc.
int map_proc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmap_proc(thandle_t, tdata_t, toff_t) {}

// Keeps only the first message, prefixed with "TIFF: " and the module name when present. The
// message is cut to fit 512 bytes, and returning 1 marks it as handled.
int on_error(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* s = static_cast<Source*>(user);
    if (s->error.empty()) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        s->error = std::string("TIFF: ") + (module ? std::string(module) + ": " : "") + buf;
    }
    return 1;
}
// Warnings are discarded.
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffClose {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

std::string failure(const Source& s, const char* fallback) { return s.error.empty() ? fallback : s.error; }

}  // namespace

Result decode_tiff(Bytes data) {
    Source src{data};
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    if (!opts) return std::unexpected(std::string("TIFF: out of memory"));
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), on_error, &src);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), on_warning, &src);
    // Caps any single libtiff allocation at four bytes per pixel of kMaxImagePixels.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), static_cast<tmsize_t>(kMaxImagePixels * 4));
    std::unique_ptr<TIFF, TiffClose> tif(TIFFClientOpenExt("page.tiff", "rm", &src, read_proc, write_proc, seek_proc,
                                                           close_proc, size_proc, map_proc, unmap_proc, opts.get()));
    if (!tif) return std::unexpected(failure(src, "TIFF: cannot open the image"));
    // TIFFRGBAImageOK and TIFFRGBAImageBegin write their reason into this 1024-byte buffer.
    char why[1024] = {0};
    if (!TIFFRGBAImageOK(tif.get(), why)) return std::unexpected(std::string("TIFF: ") + why);
    TIFFRGBAImage rgba;
    if (!TIFFRGBAImageBegin(&rgba, tif.get(), 0, why)) return std::unexpected(std::string("TIFF: ") + why);
    auto img = allocate(rgba.width, rgba.height);
    // TIFFRGBAImageEnd must follow a successful Begin on every path, including a failed allocate.
    if (!img) {
        TIFFRGBAImageEnd(&rgba);
        return img;
    }
    // Rows in stored order: the orientation tag is not applied.
    rgba.req_orientation = rgba.orientation = ORIENTATION_TOPLEFT;
    // Fills img->rgba in place with one packed 32-bit value per pixel.
    int ok = TIFFRGBAImageGet(&rgba, reinterpret_cast<std::uint32_t*>(img->rgba.data()), img->width, img->height);
    TIFFRGBAImageEnd(&rgba);
    if (!ok) return std::unexpected(failure(src, "TIFF: cannot read the image data"));
    // libtiff packs A<<24 | B<<16 | G<<8 | R, colours multiplied by alpha;
    // put the bytes in R G B A order with straight alpha.
    for (std::size_t i = 0; i < img->rgba.size(); i += 4) {
        std::uint32_t v;
        std::memcpy(&v, img->rgba.data() + i, 4);
        const unsigned a = TIFFGetA(v), rgb[3] = {TIFFGetR(v), TIFFGetG(v), TIFFGetB(v)};
        for (int c = 0; c < 3; ++c)
            img->rgba[i + c] = std::uint8_t(a == 255 || a == 0 ? rgb[c] : std::min(255u, (rgb[c] * 255 + a / 2) / a));
        img->rgba[i + 3] = std::uint8_t(a);
    }
    return img;
}

}  // namespace fg::image
