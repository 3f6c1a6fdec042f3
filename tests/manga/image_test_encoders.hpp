/*
 * Produces encoded test images in many formats from a PageImage holding width, height and
 * row-major RGBA bytes, four per pixel. JPEG, PNG, WebP and AVIF go through their libraries; each
 * wrapper copies the library's output into a Bytes vector and then releases that buffer and the
 * encoder state. BMP, ICO, farbfeld and GIF are assembled byte by byte with put_le and put_be.
 * dib32 feeds both encode_bmp32 and, with doubled height, an ICO payload, while encode_png can
 * supply the other kind of ICO payload.
 */
#pragma once
// Encoders for tiny test images, using the same libraries the decoder uses
// (or writing the simple formats byte by byte).

#include <avif/avif.h>
#include <spng.h>
#include <turbojpeg.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "manga/page_image.hpp"

namespace fgtest {

using Bytes = std::vector<std::uint8_t>;

// Wraps the bytes as given; rgba is expected to hold w * h * 4 bytes, which is not checked here.
inline fg::PageImage make_rgba(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgba) {
    return fg::PageImage{w, h, rgba};
}

// A w x h test pattern: smooth gradients with full alpha.
inline fg::PageImage gradient(std::uint32_t w, std::uint32_t h) {
    fg::PageImage img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            auto* p = img.rgba.data() + (std::size_t(y) * w + x) * 4;
            // Red rises across and green rises down: with w = 3, x = 0, 1, 2 gives 0, 127, 255.
            // The 1 in the divisor keeps a one-pixel-wide image from dividing by zero.
            p[0] = std::uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = std::uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
            // x + y stays below w + h, so blue stays under 127.
            p[2] = std::uint8_t((x + y) * 127 / (w + h));
            p[3] = 255;
        }
    return img;
}

inline Bytes encode_jpeg(const fg::PageImage& img, int quality = 95, int subsamp = TJSAMP_444,
                         int pixel_format = TJPF_RGBA) {
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 tells TurboJPEG the rows are packed at width times the pixel size; pixel_format
    // says how the input bytes are laid out.
    tjCompress2(h, img.rgba.data(), int(img.width), 0, int(img.height), pixel_format, &out, &size, subsamp, quality,
                0);
    // TurboJPEG allocated out, so it is copied into the vector before tjFree releases it.
    Bytes bytes(out, out + size);
    tjFree(out);
    tjDestroy(h);
    return bytes;
}

// fmt: SPNG_COLOR_TYPE_*; samples already laid out for that type and depth
// (16-bit samples in host byte order).
inline Bytes encode_png_raw(std::uint32_t w, std::uint32_t h, std::uint8_t color_type, std::uint8_t depth,
                            const std::vector<std::uint8_t>& samples) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // Keeps the encoded PNG in memory so spng_get_png_buffer can hand it over after finalizing.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = w;
    ihdr.height = h;
    ihdr.color_type = color_type;
    ihdr.bit_depth = depth;
    spng_set_ihdr(ctx, &ihdr);
    spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t size = 0;
    int err = 0;
    auto* out = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &size, &err));
    Bytes bytes(out, out + size);
    // The buffer from spng_get_png_buffer belongs to the caller, hence the plain free once it has
    // been copied.
    free(out);
    spng_ctx_free(ctx);
    return bytes;
}

inline Bytes encode_png(const fg::PageImage& img) {
    // 8-bit truecolour with alpha matches the RGBA layout byte for byte, so the pixels need no
    // conversion.
    return encode_png_raw(img.width, img.height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, img.rgba);
}

inline Bytes encode_webp_lossless(const fg::PageImage& img) {
    std::uint8_t* out = nullptr;
    // The stride is width * 4 because rows are packed RGBA.
    std::size_t size = WebPEncodeLosslessRGBA(img.rgba.data(), int(img.width), int(img.height), int(img.width) * 4, &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

inline Bytes encode_webp_lossy(const fg::PageImage& img, float quality = 90) {
    std::uint8_t* out = nullptr;
    // quality uses libwebp's 0 to 100 scale and is passed through unchanged.
    std::size_t size = WebPEncodeRGBA(img.rgba.data(), int(img.width), int(img.height), int(img.width) * 4, quality, &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

// An animated WebP whose frames are the given images (all the same size).
inline Bytes encode_webp_animation(const std::vector<fg::PageImage>& frames) {
    WebPAnimEncoderOptions opts;
    WebPAnimEncoderOptionsInit(&opts);
    // The canvas takes its size from the first frame, so frames must be non-empty and every frame
    // the same size.
    WebPAnimEncoder* enc = WebPAnimEncoderNew(int(frames[0].width), int(frames[0].height), &opts);
    WebPConfig cfg;
    WebPConfigInit(&cfg);
    cfg.lossless = 1;
    int ts = 0;
    for (const auto& f : frames) {
        WebPPicture pic;
        WebPPictureInit(&pic);
        pic.use_argb = 1;
        pic.width = int(f.width);
        pic.height = int(f.height);
        WebPPictureImportRGBA(&pic, f.rgba.data(), int(f.width) * 4);
        WebPAnimEncoderAdd(enc, &pic, ts, &cfg);
        WebPPictureFree(&pic);
        // Timestamps are in milliseconds, so frames start at 0, 100, 200 and so on.
        ts += 100;
    }
    // The closing null frame at ts marks the end of the animation, which gives the last frame its
    // 100 ms as well.
    WebPAnimEncoderAdd(enc, nullptr, ts, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(enc, &data);
    Bytes bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(enc);
    return bytes;
}

inline Bytes encode_avif(const fg::PageImage& img, int quality_q = 10) {
    // 4:4:4 keeps full chroma resolution, so colours are not subsampled.
    avifImage* image = avifImageCreate(img.width, img.height, 8, AVIF_PIXEL_FORMAT_YUV444);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    // The cast only satisfies the non-const field; avifImageRGBToYUV reads these pixels.
    rgb.pixels = const_cast<std::uint8_t*>(img.rgba.data());
    rgb.rowBytes = img.width * 4;
    avifImageRGBToYUV(image, &rgb);
    avifEncoder* enc = avifEncoderCreate();
    // Setting min and max to the same quantizer fixes it at quality_q, where lower values mean
    // higher quality; speed 10 is libavif's fastest.
    enc->minQuantizer = quality_q;
    enc->maxQuantizer = quality_q;
    enc->speed = 10;
    avifRWData out = AVIF_DATA_EMPTY;
    avifEncoderWrite(enc, image, &out);
    Bytes bytes(out.data, out.data + out.size);
    avifRWDataFree(&out);
    avifEncoderDestroy(enc);
    avifImageDestroy(image);
    return bytes;
}

// Appends the low n bytes of v, least significant first: v = 0x0102 with n = 2 gives 02 01.
inline void put_le(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
// Appends the same bytes most significant first: 0x0102 with n = 2 gives 01 02.
inline void put_be(Bytes& b, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A headerless 32-bit BI_RGB DIB body (BGRA, bottom-up) with an all-zero AND mask.
inline Bytes dib32(const fg::PageImage& img, bool doubled_height) {
    Bytes b;
    // The 40-byte info header: its own size, width, height, one plane, 32 bits per pixel,
    // compression 0 for BI_RGB, the image size, two resolution fields and two zero colour counts.
    put_le(b, 40, 4);
    put_le(b, img.width, 4);
    // An ICO DIB counts both the colour rows and the AND mask rows in its height, hence the
    // doubling.
    put_le(b, img.height * (doubled_height ? 2 : 1), 4);
    put_le(b, 1, 2);
    put_le(b, 32, 2);
    put_le(b, 0, 4);
    put_le(b, img.width * img.height * 4, 4);
    put_le(b, 2835, 4);
    put_le(b, 2835, 4);
    put_le(b, 0, 4);
    put_le(b, 0, 4);
    // y counts down from height - 1 to 0, so the bottom row is written first, and each pixel is
    // reordered from RGBA to BGRA.
    for (std::uint32_t y = img.height; y-- > 0;)
        for (std::uint32_t x = 0; x < img.width; ++x) {
            const auto* p = img.rgba.data() + (std::size_t(y) * img.width + x) * 4;
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    // Each mask row has one bit per pixel, padded to 4 bytes: w = 16 gives (16 + 31) / 32 * 4 = 4
    // bytes per row. Zero bits mask no pixel out.
    if (doubled_height) b.insert(b.end(), std::size_t((img.width + 31) / 32 * 4) * img.height, 0);
    return b;
}

inline Bytes encode_bmp32(const fg::PageImage& img) {
    Bytes body = dib32(img, false);
    Bytes b = {'B', 'M'};
    // The 14-byte file header holds the file size, four reserved zero bytes and the pixel offset
    // 54, just past the info header. A 2 x 2 image gives a 56-byte body and a 70-byte file.
    put_le(b, std::uint32_t(14 + body.size()), 4);
    put_le(b, 0, 4);
    put_le(b, 14 + 40, 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// One-image ICO holding `payload` (a PNG or a DIB with doubled height).
inline Bytes encode_ico(std::uint32_t w, std::uint32_t h, const Bytes& payload) {
    Bytes b;
    // The 6-byte header: reserved 0, type 1 for an icon and a count of one image; the 16-byte
    // directory entry follows.
    put_le(b, 0, 2);
    put_le(b, 1, 2);
    put_le(b, 1, 2);
    // Width and height are single bytes, so 256 wraps to 0.
    b.push_back(std::uint8_t(w));
    b.push_back(std::uint8_t(h));
    b.push_back(0);
    b.push_back(0);
    put_le(b, 1, 2);
    put_le(b, 32, 2);
    put_le(b, std::uint32_t(payload.size()), 4);
    // The payload starts right after the 6-byte header and the 16-byte entry, at offset 22.
    put_le(b, 22, 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline Bytes encode_farbfeld(const fg::PageImage& img) {
    Bytes b = {'f', 'a', 'r', 'b', 'f', 'e', 'l', 'd'};
    put_be(b, img.width, 4);
    put_be(b, img.height, 4);
    // Each 8-bit channel becomes 16 bits big-endian; multiplying by 257 maps 0 to 0 and 255 to
    // 65535.
    for (std::uint8_t v : img.rgba) put_be(b, v * 257u, 2);
    return b;
}

// A GIF with a 4-colour palette, one image per frame, LZW codes kept at 3 bits
// by a clear code before every pixel.
inline Bytes encode_gif(std::uint32_t w, std::uint32_t h, const std::vector<std::vector<std::uint8_t>>& frames,
                 const std::uint8_t palette[12]) {
    // Each frame is a list of palette indices, one per pixel in row order, and each must be below
    // 4.
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put_le(b, w, 2);
    put_le(b, h, 2);
    b.insert(b.end(), {0xF1, 0, 0});  // global table of 4 colours
    b.insert(b.end(), palette, palette + 12);
    for (const auto& idx : frames) {
        b.insert(b.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});  // graphic control: 0.1 s delay
        // The image descriptor covers the whole screen and has no local colour table.
        b.push_back(0x2C);
        put_le(b, 0, 2);
        put_le(b, 0, 2);
        put_le(b, w, 2);
        put_le(b, h, 2);
        b.push_back(0);
        // With a minimum code size of 2, code 4 is Clear and 5 is End, and codes start 3 bits
        // wide.
        b.push_back(2);  // minimum code size
        Bytes packed;
        std::uint32_t acc = 0;
        int bits = 0;
        // Packs 3-bit codes least significant bit first: emit(4) then emit(1) leaves acc = 4 | 1
        // << 3 = 12 with 6 bits pending, and whole bytes are flushed as they fill.
        auto emit = [&](unsigned code) {
            acc |= code << bits;
            bits += 3;
            while (bits >= 8) {
                packed.push_back(std::uint8_t(acc));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (auto i : idx) {
            // A Clear before each pixel stops the decoder's code table from growing, so the code
            // width never leaves 3 bits.
            emit(4);
            emit(i);
        }
        emit(5);
        // Flushes the last partial byte.
        if (bits) packed.push_back(std::uint8_t(acc));
        // The packed data goes out in sub-blocks of at most 255 bytes, each led by its length; the
        // zero byte after them ends the image data.
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            std::size_t n = std::min<std::size_t>(255, packed.size() - at);
            b.push_back(std::uint8_t(n));
            b.insert(b.end(), packed.begin() + at, packed.begin() + at + n);
        }
        b.push_back(0);
    }
    b.push_back(0x3B);
    return b;
}

// Copies the characters with no terminating zero.
inline Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace fgtest
