/*
 * Generates a deterministic manga-like test page and encodes it as JPEG, PNG, WebP and AVIF in
 * memory, using the same libraries the decoders use. manga_page fills an RGBA buffer from a
 * fixed-seed generator, so every run yields identical pixels. Each to_* function takes that page
 * and returns an owned byte vector, freeing the library's own output buffer first. save writes the
 * bytes under bench_dir and returns the path, so a caller can produce a file in one expression
 * inside a static initializer.
 */
#pragma once
// A synthetic 1400 x 2000 manga-like page (white paper, black strokes, grey
// screentone, a photo-like gradient panel) and its encodings, for benchmarks.

#include <avif/avif.h>
#include <spng.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "manga/page_image.hpp"

namespace fgbench {

using Bytes = std::vector<std::uint8_t>;

inline fg::PageImage manga_page(std::uint32_t w = 1400, std::uint32_t h = 2000) {
    // Every byte starts at 255, so alpha stays opaque and any pixel no rule touches is white.
    fg::PageImage img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255)};
    std::uint32_t seed = 12345;
    // A 32-bit linear congruential step; only the top 8 bits are returned, so each value is 0 to
    // 255.
    auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = img.rgba.data() + (std::size_t(y) * w + x) * 4;
            unsigned v = 255;
            // Photo band: for x = 300, y = 500 the base is (100 + 100) % 256 / 2 + 100 = 200, plus
            // 0 to 15 of noise.
            if (y > 100 && y < 900 && x > 80 && x < 1320) v = (x / 3 + y / 5) % 256 / 2 + 100 + rnd() % 16;  // photo
            else if (y > 1000 && ((x / 6 + y / 6) % 2 == 0)) v = 180;                                         // tone
            // Strokes are tested last, so they override both photo and tone with 20.
            if ((x % 211) < 3 || (y % 173) < 3 || ((x + 2 * y) % 397) < 2) v = 20;                            // strokes
            p[0] = std::uint8_t(v);
            // Green and blue are lowered by 6 and 12 for a slight tint, and the guards stop small
            // values from wrapping; a stroke becomes 20, 14, 8 and white becomes 255, 249, 243.
            p[1] = std::uint8_t(v > 10 ? v - 6 : v);
            p[2] = std::uint8_t(v > 20 ? v - 12 : v);
        }
    return img;
}

inline Bytes to_jpeg(const fg::PageImage& img) {
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 means width times 4 bytes per row; 4:2:0 chroma subsampling at quality 90.
    tjCompress2(h, img.rgba.data(), int(img.width), 0, int(img.height), TJPF_RGBA, &out, &size, TJSAMP_420, 90, 0);
    Bytes b(out, out + size);
    tjFree(out);
    tjDestroy(h);
    return b;
}

inline Bytes to_png(const fg::PageImage& img) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = img.width;
    ihdr.height = img.height;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    ihdr.bit_depth = 8;
    spng_set_ihdr(ctx, &ihdr);
    // SPNG_FMT_PNG takes the pixels in the layout the header declares, 8-bit RGBA here; FINALIZE
    // writes the end of the file so the buffer is complete.
    spng_encode_image(ctx, img.rgba.data(), img.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t size = 0;
    int err = 0;
    // The caller owns this buffer, hence the free below.
    auto* out = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &size, &err));
    Bytes b(out, out + size);
    free(out);
    spng_ctx_free(ctx);
    return b;
}

inline Bytes to_webp(const fg::PageImage& img) {
    std::uint8_t* out = nullptr;
    std::size_t size = WebPEncodeRGBA(img.rgba.data(), int(img.width), int(img.height), int(img.width) * 4, 80, &out);
    Bytes b(out, out + size);
    WebPFree(out);
    return b;
}

inline Bytes to_avif(const fg::PageImage& img) {
    avifImage* image = avifImageCreate(img.width, img.height, 8, AVIF_PIXEL_FORMAT_YUV420);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    // The cast is needed only because the field is non-const; the RGB-to-YUV conversion only reads
    // it.
    rgb.pixels = const_cast<std::uint8_t*>(img.rgba.data());
    rgb.rowBytes = img.width * 4;
    avifImageRGBToYUV(image, &rgb);
    avifEncoder* enc = avifEncoderCreate();
    enc->minQuantizer = 20;
    enc->maxQuantizer = 30;
    // Speed 10 is libavif's fastest setting; with quantizers 20 to 30 and four threads it sets how
    // long building the fixture takes.
    enc->speed = 10;
    enc->maxThreads = 4;
    avifRWData out = AVIF_DATA_EMPTY;
    avifEncoderWrite(enc, image, &out);
    Bytes b(out.data, out.data + out.size);
    avifRWDataFree(&out);
    avifEncoderDestroy(enc);
    avifImageDestroy(image);
    return b;
}

inline std::filesystem::path save(const std::filesystem::path& p, const Bytes& b) {
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p;
}

inline std::filesystem::path bench_dir() {
    auto d = std::filesystem::temp_directory_path() / "fg-bench-decode";
    // Does nothing if the directory already exists, so repeated calls are harmless.
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace fgbench
