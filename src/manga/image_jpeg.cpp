/*
 * Decodes JPEG through the TurboJPEG API, optionally at a reduced scale, and reports the header
 * size so a caller can choose that scale first. Header reading and decoding both accept results
 * that TurboJPEG flags only as warnings, unless the warning text reports a premature end. CMYK and
 * YCCK files are decoded as CMYK and converted to RGBA in place.
 */
#include <turbojpeg.h>

#include <memory>

#include "manga/image_decoders.hpp"

namespace fg::image {
namespace {

struct TjFree {
    void operator()(void* h) const { tjDestroy(h); }
};
using Tj = std::unique_ptr<void, TjFree>;

std::string tj_error(void* h) { return tjGetErrorStr2(h); }

struct Header {
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
};

// Warnings (stray bytes before a marker and the like) still give a usable
// picture; a file that ends early does not.
bool acceptable(void* h) {
    if (tjGetErrorCode(h) != TJERR_WARNING) return false;
    std::string text = tj_error(h);
    return text.find("Premature end") == std::string::npos;
}

std::expected<Header, std::string> read_header(void* h, Bytes data) {
    Header hd;
    // A failing header call is still accepted when it is only a warning and a positive size was
    // read.
    if (tjDecompressHeader3(h, data.data(), static_cast<unsigned long>(data.size()), &hd.width, &hd.height,
                            &hd.subsamp, &hd.colorspace) != 0 &&
        !(acceptable(h) && hd.width > 0 && hd.height > 0))
        return std::unexpected(tj_error(h));
    return hd;
}

// Adobe-style CMYK as libjpeg hands it over (inverted): R = C * K / 255.
void cmyk_to_rgba(std::vector<std::uint8_t>& px) {
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned k = px[i + 3];
        // Inverted CMYK stores the amount of light, so each channel is scaled by K with rounding:
        // C = 200 and K = 128 give (25600 + 127) / 255 = 100.
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>((px[i + c] * k + 127) / 255);
        px[i + 3] = 255;
    }
}

}  // namespace

std::expected<std::pair<std::uint32_t, std::uint32_t>, std::string> jpeg_size(Bytes data) {
    Tj h(tjInitDecompress());
    if (!h) return std::unexpected(tj_error(nullptr));
    auto hd = read_header(h.get(), data);
    if (!hd) return std::unexpected(hd.error());
    return std::pair<std::uint32_t, std::uint32_t>(hd->width, hd->height);
}

std::pair<int, int> jpeg_scale_for(std::uint32_t w, std::uint32_t h, std::uint32_t min_w, std::uint32_t min_h) {
    int count = 0;
    const tjscalingfactor* f = tjGetScalingFactors(&count);
    std::pair<int, int> best{1, 1};
    // Starts from the unscaled area and keeps the factor with the smallest scaled area that still
    // meets both minimums; when no factor qualifies the result stays 1/1. For 4000 x 3000 with a
    // minimum of 1000 x 700, a factor of 1/4 gives 1000 x 750, and a smaller factor falls short.
    std::uint64_t best_area = std::uint64_t(w) * h;
    for (int i = 0; f && i < count; ++i) {
        std::uint32_t sw = TJSCALED(int(w), f[i]), sh = TJSCALED(int(h), f[i]);
        std::uint64_t area = std::uint64_t(sw) * sh;
        if (sw >= min_w && sh >= min_h && area < best_area) {
            best = {f[i].num, f[i].denom};
            best_area = area;
        }
    }
    return best;
}

Result decode_jpeg(Bytes data, int scale_num, int scale_denom) {
    Tj h(tjInitDecompress());
    if (!h) return std::unexpected(tj_error(nullptr));
    auto hd = read_header(h.get(), data);
    if (!hd) return std::unexpected(hd.error());
    tjscalingfactor sf{scale_num, scale_denom};
    int w = TJSCALED(hd->width, sf), hh = TJSCALED(hd->height, sf);
    auto img = allocate(std::uint64_t(w), std::uint64_t(hh));
    if (!img) return img;
    bool cmyk = hd->colorspace == TJCS_CMYK || hd->colorspace == TJCS_YCCK;
    // A pitch of 0 makes TurboJPEG use packed rows, 4 bytes per pixel for both RGBA and CMYK
    // output.
    int rc = tjDecompress2(h.get(), data.data(), static_cast<unsigned long>(data.size()), img->rgba.data(), w, 0, hh,
                           cmyk ? TJPF_CMYK : TJPF_RGBA, 0);
    if (rc != 0 && !acceptable(h.get())) return std::unexpected(tj_error(h.get()));
    if (cmyk) cmyk_to_rgba(img->rgba);
    return img;
}

}  // namespace fg::image
