/*
 * Decodes a WebP image into a PageImage with libwebp. decode_webp reads the bitstream features
 * first and sends an animated file to first_frame, which runs the animation decoder and copies
 * only its first canvas. A still image is decoded directly into the allocated buffer. When that
 * direct decode fails, the data is decoded again with a full configuration to get a status code,
 * and webp_text turns that code into the message.
 */
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "manga/image_decoders.hpp"

namespace fg::image {
namespace {

// Any status without a case of its own, VP8_STATUS_OK included, gets the generic text.
std::string webp_text(VP8StatusCode s) {
    switch (s) {
        case VP8_STATUS_OUT_OF_MEMORY: return "WebP: out of memory";
        case VP8_STATUS_INVALID_PARAM: return "WebP: invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR: return "WebP: invalid or damaged data";
        case VP8_STATUS_UNSUPPORTED_FEATURE: return "WebP: unsupported feature";
        case VP8_STATUS_SUSPENDED: return "WebP: decoding suspended";
        case VP8_STATUS_USER_ABORT: return "WebP: decoding aborted";
        case VP8_STATUS_NOT_ENOUGH_DATA: return "WebP: not enough data (truncated file)";
        default: return "WebP: decoding failed";
    }
}

struct AnimFree {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

Result first_frame(Bytes data) {
    WebPData wd{data.data(), data.size()};
    WebPAnimDecoderOptions opts;
    // WebPAnimDecoderOptionsInit fails when the header and the linked library versions disagree.
    if (!WebPAnimDecoderOptionsInit(&opts)) return std::unexpected(std::string("WebP: library version mismatch"));
    opts.color_mode = MODE_RGBA;
    // With use_threads at 0, decoding stays on the calling thread.
    opts.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, AnimFree> dec(WebPAnimDecoderNew(&wd, &opts));
    if (!dec) return std::unexpected(std::string("WebP: invalid animation"));
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(dec.get(), &info)) return std::unexpected(std::string("WebP: invalid animation"));
    // The buffer is sized to the canvas because WebPAnimDecoderGetNext returns a full canvas_width
    // * canvas_height RGBA canvas, which is exactly what the memcpy copies.
    auto img = allocate(info.canvas_width, info.canvas_height);
    if (!img) return img;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    // A null frame pointer is treated the same as a failed call.
    if (!WebPAnimDecoderGetNext(dec.get(), &frame, &timestamp) || !frame)
        return std::unexpected(std::string("WebP: invalid or damaged animation frame"));
    std::memcpy(img->rgba.data(), frame, img->rgba.size());
    return img;
}

}  // namespace

Result decode_webp(Bytes data) {
    WebPBitstreamFeatures f;
    VP8StatusCode s = WebPGetFeatures(data.data(), data.size(), &f);
    if (s != VP8_STATUS_OK) return std::unexpected(webp_text(s));
    if (f.has_animation) return first_frame(data);
    auto img = allocate(std::uint64_t(f.width), std::uint64_t(f.height));
    if (!img) return img;
    // A stride of width * 4 matches PageImage rows, which have no padding.
    if (!WebPDecodeRGBAInto(data.data(), data.size(), img->rgba.data(), img->rgba.size(), int(img->width) * 4)) {
        // Ask again for the precise reason.
        WebPDecoderConfig cfg;
        WebPInitDecoderConfig(&cfg);
        cfg.output.colorspace = MODE_RGBA;
        cfg.output.is_external_memory = 1;
        cfg.output.u.RGBA.rgba = img->rgba.data();
        cfg.output.u.RGBA.stride = int(img->width) * 4;
        cfg.output.u.RGBA.size = img->rgba.size();
        VP8StatusCode why = WebPDecode(data.data(), data.size(), &cfg);
        // If the second decode unexpectedly succeeds, a bitstream error is still reported, because
        // the first attempt failed.
        return std::unexpected(webp_text(why == VP8_STATUS_OK ? VP8_STATUS_BITSTREAM_ERROR : why));
    }
    return img;
}

}  // namespace fg::image
