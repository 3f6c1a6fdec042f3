/*
 * Turns one page image into its ordered list of text boxes. run_ocr checks the pixel buffer
 * against the dimensions, then hands build_ocr_engine and a callback to the engine slot, which
 * runs recognise_page with the engine. recognise_page detects regions, recognises each and
 * attaches a bubble. It then orders and merges the boxes and estimates colours on the merged
 * rectangles. Any failing step ends the page with that step's error.
 */
#include "ocr/ocr_page.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "manga/decode.hpp"
#include "ocr/bubble_shape.hpp"
#include "ocr/detection.hpp"
#include "ocr/engine.hpp"
#include "ocr/paper_ink.hpp"
#include "ocr/recognition.hpp"

namespace fg {

namespace {

constexpr float kMergeShare = 0.8f;

// A key whose integer order is the total order of 32-bit floats.
std::int32_t total_order_key(float f) {
    auto bits = std::bit_cast<std::int32_t>(f);
    // For negative floats, bits >> 31 is all ones, and the shifted XOR flips every bit but the
    // sign, so -2.0f gets a smaller key than -1.0f; -0.0 sorts before +0.0 and NaNs go to the
    // ends, keeping the sort's order strict even for a NaN edge.
    return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

float area(const Bubble& b) { return b.w * b.h; }

bool shares_bubble(const Bubble& o, const Bubble& b) {
    const float iw = std::min(o.x + o.w, b.x + b.w) - std::max(o.x, b.x);
    const float ih = std::min(o.y + o.h, b.y + b.h) - std::max(o.y, b.y);
    if (!(iw > 0.0f && ih > 0.0f)) return false;
    // A 50 by 50 bubble inside a 100 by 100 one shares 2500 / 2500 = 1 and merges; two 100 by 100
    // bubbles offset 30 across share 0.7 and stay apart. The 1.0 floor avoids dividing by zero.
    return iw * ih / std::max(std::min(area(o), area(b)), 1.0f) > kMergeShare;
}

void absorb(OcrBox& into, const OcrBox& box) {
    const float left = std::min(into.x, box.x), top = std::min(into.y, box.y);
    const float right = std::max(into.x + into.w, box.x + box.w);
    const float bottom = std::max(into.y + into.h, box.y + box.h);
    into.x = left, into.y = top, into.w = right - left, into.h = bottom - top;
    into.text += box.text;
}

}  // namespace

std::vector<OcrBox> order_and_merge_boxes(std::vector<OcrBox> boxes) {
    std::stable_sort(boxes.begin(), boxes.end(), [](const OcrBox& a, const OcrBox& b) {
        return total_order_key(a.x + a.w) > total_order_key(b.x + b.w);
    });
    std::vector<OcrBox> out;
    out.reserve(boxes.size());
    for (OcrBox& box : boxes) {
        if (box.bubble && !out.empty()) {
            auto home = std::find_if(out.begin(), out.end(), [&](const OcrBox& o) {
                // The test uses the earlier box's own bubble, never its grown rectangle, and boxes
                // without a bubble neither join nor host.
                return o.bubble && shares_bubble(*o.bubble, *box.bubble);
            });
            if (home != out.end()) {
                absorb(*home, box);
                continue;
            }
        }
        out.push_back(std::move(box));
    }
    return out;
}

std::expected<std::vector<OcrBox>, std::string> recognise_page(OcrEngine& engine, const PageImage& page) {
    auto regions = detect_text_regions(*engine.detector, page.width, page.height, page.rgba);
    if (!regions) return std::unexpected(std::move(regions.error()));
    std::vector<OcrBox> boxes;
    for (const TextRegion& region : *regions) {
        auto text = recognise_region(engine, page, region);
        if (!text) return std::unexpected(std::move(text.error()));
        if (text->empty()) continue;
        OcrBox box;
        box.x = static_cast<float>(region.x);
        box.y = static_cast<float>(region.y);
        box.w = static_cast<float>(region.w);
        box.h = static_cast<float>(region.h);
        box.text = std::move(*text);
        box.bubble = find_bubble(page, region.x, region.y, region.w, region.h);
        boxes.push_back(std::move(box));
    }
    boxes = order_and_merge_boxes(std::move(boxes));
    for (OcrBox& box : boxes) estimate_paper_and_ink(box, page.rgba, page.width, page.height);
    return boxes;
}

std::expected<std::vector<OcrBox>, std::string> run_ocr(std::uint32_t width, std::uint32_t height,
                                                        std::vector<std::uint8_t> rgba) {
    std::size_t needed = 0;
    if (__builtin_mul_overflow(std::size_t{width}, std::size_t{height}, &needed) ||
        __builtin_mul_overflow(needed, std::size_t{4}, &needed) || needed > rgba.size())
        return std::unexpected(std::string("RGBA buffer does not match dimensions"));
    // With a zero side, needed is 0 and the size check passes, so an empty page returns here
    // before the engine is touched.
    if (width == 0 || height == 0) return std::vector<OcrBox>{};  // nothing to read on an empty page
    rgba.resize(needed);
    const PageImage page{width, height, std::move(rgba)};

    std::expected<std::vector<OcrBox>, std::string> result;
    auto held = ocr_engine_slot().with_engine(build_ocr_engine,
                                              [&](OcrEngine& engine) { result = recognise_page(engine, page); });
    if (!held) return std::unexpected(std::move(held.error()));
    return result;
}

std::expected<std::vector<OcrBox>, std::string> ocr_page(const PageEntry& page) {
    auto image = load_page_image(page);
    if (!image) return std::unexpected(std::move(image.error()));
    return run_ocr(image->width, image->height, std::move(image->rgba));
}

}  // namespace fg
