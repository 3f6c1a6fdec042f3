/*
 * Makes library cover thumbnails from a manga's first page. The page is found through the cover
 * path, then the first chapter that lists pages, then the source's own page list. PDF pages are
 * rendered at the cover width; other images are decoded reduced, then area-resized to fit the
 * cover size with their aspect kept. An accent colour is then taken from the thumbnail's fullest
 * saturated colour bucket.
 */
#include "library/cover.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "manga/page_bytes.hpp"
#include "manga/page_list.hpp"
#include "manga/pdf.hpp"

namespace fg {
namespace {

// One output position's source span: `weights[k]` applies to source `first + k`.
struct Taps {
    // Index of the first source pixel the weights apply to.
    std::uint32_t first = 0;
    std::vector<float> weights;  // sums to 1
};

// When shrinking, each output covers scale source pixels and each weight is that pixel's overlap
// divided by the footprint length. E.g. src 10, dst 4 gives scale 2.5; output 1 covers [2.5,5), so
// pixel 2 weighs 0.2 and pixels 3 and 4 weigh 0.4 each. Equal sizes take this path with a single
// weight of 1.
std::vector<Taps> taps_for(std::uint32_t src, std::uint32_t dst) {
    std::vector<Taps> out(dst);
    const double scale = double(src) / double(dst);
    for (std::uint32_t i = 0; i < dst; ++i) {
        Taps& t = out[i];
        if (scale >= 1.0) {
            // Shrinking: the mean over the footprint [i*scale, (i+1)*scale).
            const double x0 = i * scale, x1 = std::min<double>((i + 1) * scale, src);
            const auto j0 = static_cast<std::uint32_t>(x0);
            // Clamping to src keeps the last footprint from reading past the final pixel.
            const auto j1 = std::min<std::uint32_t>(src, static_cast<std::uint32_t>(std::ceil(x1)));
            t.first = j0;
            for (std::uint32_t j = j0; j < j1; ++j) {
                const double overlap = std::min<double>(j + 1, x1) - std::max<double>(j, x0);
                t.weights.push_back(static_cast<float>(std::max(0.0, overlap) / (x1 - x0)));
            }
        } else {
            // Enlarging: blend the two nearest source pixels by position.
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(src - 1));
            const auto j = static_cast<std::uint32_t>(centre);
            const float f = static_cast<float>(centre - j);
            t.first = j;
            if (j + 1 < src && f > 0) t.weights = {1 - f, f};
            else t.weights = {1};
        }
    }
    return out;
}

// Rounds to nearest and clamps to 0..255.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

// Uses one ratio so the image fits both cover limits; each side is rounded and kept at least 1,
// and a zero side gives 0x0. The decoder is also given this function to choose its reduction.
ImageSize cover_fit(ImageSize s) {
    if (s.width == 0 || s.height == 0) return {0, 0};
    const double ratio = std::min(double(kCoverWidth) / s.width, double(kCoverHeight) / s.height);
    auto side = [&](std::uint32_t v) {
        return static_cast<std::uint32_t>(std::max<long long>(1, std::llround(v * ratio)));  // halves away from zero
    };
    return {side(s.width), side(s.height)};
}

// The output buffer starts zeroed and is returned as is when either size is zero.
PageImage resize_area(const PageImage& src, std::uint32_t width, std::uint32_t height) {
    PageImage out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    if (width == 0 || height == 0 || src.width == 0 || src.height == 0) return out;
    const auto cols = taps_for(src.width, width), rows = taps_for(src.height, height);
    // Horizontal pass over every source row, then the vertical pass.
    std::vector<float> mid(std::size_t(width) * src.height * 4);
    // mid holds the output width by the source height in floats, so each row is filtered
    // horizontally only once.
    for (std::uint32_t y = 0; y < src.height; ++y) {
        const std::uint8_t* in = src.rgba.data() + std::size_t(y) * src.width * 4;
        float* o = mid.data() + std::size_t(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x, o += 4) {
            const Taps& t = cols[x];
            float acc[4] = {0, 0, 0, 0};
            const std::uint8_t* p = in + std::size_t(t.first) * 4;
            for (float w : t.weights) {
                for (int c = 0; c < 4; ++c) acc[c] += w * p[c];
                p += 4;
            }
            std::copy(acc, acc + 4, o);
        }
    }
    std::vector<float> line(std::size_t(width) * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        const Taps& t = rows[y];
        std::fill(line.begin(), line.end(), 0.0f);
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            const float w = t.weights[k];
            const float* in = mid.data() + std::size_t(t.first + k) * width * 4;
            for (std::size_t i = 0; i < line.size(); ++i) line[i] += w * in[i];
        }
        std::uint8_t* o = out.rgba.data() + std::size_t(y) * width * 4;
        for (std::size_t i = 0; i < line.size(); ++i) o[i] = to_byte(line[i]);
    }
    return out;
}

// Bins pixels that are not too dark, too light or too grey into a 16x16x16 cube. The fullest bin's
// mean is returned if it has at least 12 pixels; otherwise the mean of all pixels. Empty images
// and short buffers give kNoPixelAccent.
Rgb accent_color(const PageImage& image) {
    const std::size_t n = std::size_t(image.width) * image.height;
    if (n == 0 || image.rgba.size() < n * 4) return kNoPixelAccent;
    struct Bucket {
        std::uint64_t r = 0, g = 0, b = 0, count = 0;
    };
    std::vector<Bucket> buckets(4096);
    std::uint64_t tr = 0, tg = 0, tb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = image.rgba.data() + i * 4;  // alpha dropped, not blended
        const unsigned r = p[0], g = p[1], b = p[2];
        tr += r, tg += g, tb += b;
        const unsigned hi = std::max({r, g, b}), lo = std::min({r, g, b});
        if (hi < 40 || lo > 225 || hi - lo <= 27) continue;  // too dark, too light, too grey
        // The top 4 bits of each channel form the index. E.g. (200,100,50) gives 12*256 + 6*16 + 3
        // = 3171.
        Bucket& k = buckets[(r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)];
        k.r += r, k.g += g, k.b += b, ++k.count;
    }
    // On a tie max_element keeps the first bin, the one with the lower index.
    const Bucket& best = *std::max_element(buckets.begin(), buckets.end(),
                                           [](const Bucket& a, const Bucket& b) { return a.count < b.count; });
    if (best.count >= 12)
        return Rgb{std::uint8_t(best.r / best.count), std::uint8_t(best.g / best.count), std::uint8_t(best.b / best.count)};
    return Rgb{std::uint8_t(tr / n), std::uint8_t(tg / n), std::uint8_t(tb / n)};
}

std::expected<Cover, std::string> make_cover_thumbnail(const PageEntry& page) {
    // PDF pages are rendered directly at the cover width and not resized again.
    if (std::holds_alternative<PdfPageLocation>(page.location)) {
        auto img = render_pdf_page(page.location, kCoverWidth);
        if (!img) return std::unexpected(img.error());
        Rgb accent = accent_color(*img);
        return Cover{std::move(*img), accent};
    }
    PageImage thumbnail;
    {
        auto bytes = read_page_bytes(page.location);
        if (!bytes) return std::unexpected(bytes.error());
        // A JPEG is decoded already reduced, never below the fitted size.
        auto decoded = decode_image_reduced(*bytes, cover_fit);
        if (!decoded) return std::unexpected(decoded.error());
        // The compressed bytes are released before resizing, which lowers peak memory.
        bytes->clear();
        bytes->shrink_to_fit();
        // The fit comes from the original size rather than the reduced one, so the thumbnail size
        // does not depend on how far the decoder reduced.
        const ImageSize fit = cover_fit(decoded->original);
        thumbnail = resize_area(decoded->image, fit.width, fit.height);
    }  // the decoded page is gone before the accent is computed
    Rgb accent = accent_color(thumbnail);
    return Cover{std::move(thumbnail), accent};
}

std::expected<Cover, std::string> first_page_cover(const Manga& manga) {
    // Order of choice: the explicit cover image, then the first chapter whose pages resolve to a
    // non-empty list (failing chapters are skipped), then the first page listed from the source.
    if (manga.cover_path) return make_cover_thumbnail(PageEntry{FileLocation{*manga.cover_path}, 0});
    if (manga.chapters) {
        for (const Chapter& chapter : *manga.chapters) {
            auto pages = resolve_chapter_pages(chapter);
            if (pages && !pages->empty()) return make_cover_thumbnail(pages->front());
        }
    }
    std::expected<PageList, std::string> pages;
    const auto& path = manga.source.path();
    if (manga.source.is_folder()) pages = list_folder_pages(path);
    else if (manga.source.is_archive()) pages = list_archive_pages(path);
    else pages = list_pdf_pages(path);
    if (!pages) return std::unexpected(pages.error());
    // An empty listing is an error rather than an empty cover.
    if (pages->empty()) return std::unexpected(std::string("no pages"));
    return make_cover_thumbnail(pages->front());
}

}  // namespace fg
