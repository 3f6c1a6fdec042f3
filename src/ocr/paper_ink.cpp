/*
 * Estimates a box's background and text colours from the page pixels under its rectangle. The
 * rectangle is clamped to the page and sampled on a grid, and the samples are split by luma at an
 * Otsu threshold. The larger class counts as paper and gives the mean paper colour. The other
 * counts as ink, whose colour is kept only when its luma differs clearly from the paper's.
 */
#include "ocr/paper_ink.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace fg {

namespace {

struct Sample {
    std::uint8_t r, g, b, luma;
};

// floor(max(v, 0)) clamped to `limit`; NaN counts as 0.
std::size_t clamped_floor(float v, std::uint32_t limit) {
    // x of -3.7 gives 0; an edge at 1200.9 on a page 1000 wide gives 1000, the exclusive end.
    if (!(v > 0.0f)) return 0;
    float f = std::floor(v);
    if (f >= static_cast<float>(limit)) return limit;
    return static_cast<std::size_t>(f);
}

// Samples at most about 40000 pixels of [x0, x1) x [y0, y1) on an even grid.
std::vector<Sample> sample_pixels(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                  std::size_t x0, std::size_t y0, std::size_t x1, std::size_t y1) {
    float area = static_cast<float>((x1 - x0) * (y1 - y0));
    // A 400 by 300 rectangle has area 120000, so step is ceil(sqrt(3)) = 2 and 200 by 150 = 30000
    // pixels are sampled.
    auto step = static_cast<std::size_t>(std::ceil(std::sqrt(area / 40000.0f)));
    step = std::max<std::size_t>(step, 1);
    std::vector<Sample> out;
    out.reserve(((x1 - x0 + step - 1) / step) * ((y1 - y0 + step - 1) / step));
    for (std::size_t y = y0; y < y1; y += step) {
        const std::uint8_t* row = rgba.data() + y * std::size_t{width} * 4;
        for (std::size_t x = x0; x < x1; x += step) {
            const std::uint8_t* p = row + x * 4;
            out.push_back({p[0], p[1], p[2], pixel_luma(p[0], p[1], p[2])});
        }
    }
    return out;
}

// The first luma bin with the largest between-class variance (Otsu); 0 when
// the samples never split into two classes.
int otsu_threshold(const std::vector<Sample>& samples) {
    std::array<std::uint64_t, 256> hist{};
    double total_sum = 0.0;
    for (const Sample& s : samples) {
        ++hist[s.luma];
        total_sum += s.luma;
    }
    const double total = static_cast<double>(samples.size());
    double w0 = 0.0, sum0 = 0.0, best = 0.0;
    int threshold = 0;
    for (int t = 0; t < 256; ++t) {
        w0 += static_cast<double>(hist[t]);
        sum0 += static_cast<double>(t) * static_cast<double>(hist[t]);
        if (w0 == 0.0) continue;
        double w1 = total - w0;
        if (w1 == 0.0) break;
        double m0 = sum0 / w0;
        double m1 = (total_sum - sum0) / w1;
        // Class 0 holds lumas up to t; the product is the between-class variance left
        // unnormalised, which does not change which t wins.
        double variance = w0 * w1 * (m0 - m1) * (m0 - m1);
        if (variance > best) {
            best = variance;
            threshold = t;
        }
    }
    return threshold;
}

Rgb mean_colour(const std::vector<Sample>& samples, std::size_t count) {
    std::uint64_t r = 0, g = 0, b = 0;
    for (std::size_t i = 0; i < count; ++i) {
        r += samples[i].r;
        g += samples[i].g;
        b += samples[i].b;
    }
    return {static_cast<std::uint8_t>(r / count), static_cast<std::uint8_t>(g / count),
            static_cast<std::uint8_t>(b / count)};
}

float mean_luma(const std::vector<Sample>& samples) {
    std::uint64_t sum = 0;
    for (const Sample& s : samples) sum += s.luma;
    return static_cast<float>(sum) / static_cast<float>(samples.size());
}

// The darker half-or-so of the ink class, seen from the paper: the samples
// farthest in luma from the paper, so that anti-aliased edges do not wash out
// the ink colour.
std::optional<Rgb> ink_colour(std::vector<Sample> ink, float paper_luma) {
    if (ink.empty()) return std::nullopt;
    if (std::fabs(mean_luma(ink) - paper_luma) < 40.0f) return std::nullopt;
    std::stable_sort(ink.begin(), ink.end(), [paper_luma](const Sample& a, const Sample& b) {
        return std::fabs(static_cast<float>(a.luma) - paper_luma) >
               std::fabs(static_cast<float>(b.luma) - paper_luma);
    });
    // With 5 ink samples, the 3 farthest in luma from the paper are averaged.
    return mean_colour(ink, (ink.size() + 1) / 2);
}

}  // namespace

bool estimate_paper_and_ink(OcrBox& box, std::span<const std::uint8_t> rgba, std::uint32_t width,
                            std::uint32_t height) {
    // Compared by division: width * height * 4 may not fit in 64 bits.
    if (width != 0 && rgba.size() / 4 / width < height) return false;
    std::size_t x0 = clamped_floor(box.x, width);
    std::size_t y0 = clamped_floor(box.y, height);
    std::size_t x1 = clamped_floor(box.x + box.w, width);
    std::size_t y1 = clamped_floor(box.y + box.h, height);
    // Also covers a zero width or height; paper and ink keep their earlier values.
    if (x0 >= x1 || y0 >= y1) return false;

    std::vector<Sample> samples = sample_pixels(rgba, width, x0, y0, x1, y1);
    int threshold = otsu_threshold(samples);
    std::vector<Sample> dark, light;
    // When all samples share one luma the threshold stays 0, so every sample lands in one class
    // and ink ends up empty.
    for (const Sample& s : samples) (s.luma <= threshold ? dark : light).push_back(s);
    // The larger class is paper, light on a tie; it holds at least one sample, so its means never
    // divide by zero.
    bool light_is_paper = light.size() >= dark.size();
    std::vector<Sample>& paper = light_is_paper ? light : dark;
    std::vector<Sample>& ink = light_is_paper ? dark : light;

    box.paper = mean_colour(paper, paper.size());
    box.ink = ink_colour(std::move(ink), mean_luma(paper));
    return true;
}

}  // namespace fg
