/*
 * Computes on-screen sizes for the reader's page layouts. page_size gives a decoded page's pixel
 * size, or kUndecodedPageSize if it is not decoded. display_scale turns the fit mode and zoom into
 * one scale factor, and display_size applies it. The strip, single, double-page, vertical-scroll
 * and placeholder layouts are all built from these. paged_view chooses what a paged mode can show
 * from which pages are decoded. at_least_one floors the inputs and results at 1, so scales never
 * divide by zero and shown sizes are never below 1.
 */
#include "reader/page_sizes.hpp"

#include <algorithm>

namespace fg {
namespace {

float at_least_one(float v) { return std::max(v, 1.0f); }

bool is_decoded(const ReaderState& reader, std::uint64_t page) {
    return reader.decoded.contains(page);
}

// Pairs the content with a container that is, per axis, the larger of content and area, floored at
// 1.
CenteredLayout centered(ui::Size content, ui::Size area) {
    return {content, {at_least_one(std::max(content.width, area.width)),
                      at_least_one(std::max(content.height, area.height))}};
}

}  // namespace

ui::Size page_size(const ReaderState& reader, std::uint64_t page) {
    auto it = reader.decoded.find(page);
    // Undecoded pages get a fixed size, so the layout shifts once the real image arrives.
    if (it == reader.decoded.end()) return kUndecodedPageSize;
    return {at_least_one(static_cast<float>(it->second.width())),
            at_least_one(static_cast<float>(it->second.height()))};
}

float display_scale(ui::Size page, ui::Size area, FitMode fit, float zoom) {
    const float w = at_least_one(area.width);
    const float h = at_least_one(area.height);
    const float pw = at_least_one(page.width);
    const float ph = at_least_one(page.height);
    float scale = 1.0f;
    switch (fit) {
        // The smaller ratio makes the whole page fit. For example, a 1000x1500 page in an 800x600
        // area gives 0.8 against 0.4, so the scale is 0.4 and the page shows at 400x600.
        case FitMode::FitBothSides: scale = std::min(w / pw, h / ph); break;
        case FitMode::FitWidth: scale = w / pw; break;
        case FitMode::FitHeight: scale = h / ph; break;
        case FitMode::OriginalSize: scale = 1.0f; break;
    }
    // The 0.01 floor keeps the scale positive even for a zero or negative zoom.
    return std::max(scale * zoom, 0.01f);
}

ui::Size display_size(ui::Size page, ui::Size area, FitMode fit, float zoom) {
    const float scale = display_scale(page, area, fit, zoom);
    return {at_least_one(at_least_one(page.width) * scale),
            at_least_one(at_least_one(page.height) * scale)};
}

float page_gap(Spacing spacing) { return spacing == Spacing::WithSpace ? 6.0f : 0.0f; }

std::vector<StripSlot> page_display_sizes(const ReaderState& reader, float viewport_width,
                                          float viewport_height) {
    std::vector<StripSlot> slots;
    const ui::Size area{at_least_one(viewport_width), at_least_one(viewport_height)};
    const std::uint64_t count = reader.page_count;
    const float gap = page_gap(reader.spacing);
    slots.reserve(count);
    // Each slot's top is the sum of the earlier heights plus one gap between neighbours, with no
    // gap after the last page. With heights 500 and 400 and a 6 gap, the tops are 0 and 506 and
    // the total is 906.
    float top = 0.0f;
    for (std::uint64_t i = 0; i < count; ++i) {
        const float height =
            display_size(page_size(reader, i), area, reader.fit_mode, reader.zoom).height;
        slots.push_back({top, height});
        top += height;
        if (i + 1 < count) top += gap;
    }
    return slots;
}

CenteredLayout single_page_layout(const ReaderState& reader, std::uint64_t page, ui::Size area) {
    const ui::Size shown = display_size(page_size(reader, page), area, reader.fit_mode, reader.zoom);
    return centered(shown, area);
}

float spread_half_width(float area_width) {
    // Each page gets half of the width left after kSpreadGap, and both the remainder and the half
    // are floored at 1.
    return at_least_one(at_least_one(area_width - kSpreadGap) * 0.5f);
}

Spread double_page_layout(const ReaderState& reader, std::uint64_t first, ui::Size area) {
    const ui::Size half{spread_half_width(area.width), at_least_one(area.height)};
    const ui::Size a = display_size(page_size(reader, first), half, reader.fit_mode, reader.zoom);
    const ui::Size b = display_size(page_size(reader, first + 1), half, reader.fit_mode, reader.zoom);
    Spread spread;
    // Left to right puts the first page on the left; any other direction puts it on the right.
    if (reader.direction == Direction::LeftToRight) {
        spread.left_page = first;
        spread.right_page = first + 1;
        spread.left = a;
        spread.right = b;
    } else {
        spread.left_page = first + 1;
        spread.right_page = first;
        spread.left = b;
        spread.right = a;
    }
    // The row's width is both pages plus the gap, and its height is the taller page.
    const ui::Size row{a.width + b.width + kSpreadGap, std::max(a.height, b.height)};
    spread.layout = centered(row, area);
    return spread;
}

PagedView paged_view(const ReaderState& reader) {
    const std::uint64_t c = reader.current_page;
    // True on the last page or beyond it, so in double-page mode the final page is shown alone.
    const bool last = c + 1 >= reader.page_count;
    if (reader.reading_mode == ReadingMode::DoublePage && !last) {
        // Both pages must be decoded; otherwise the whole spread becomes a placeholder rather than
        // one page.
        return is_decoded(reader, c) && is_decoded(reader, c + 1) ? PagedView::Spread
                                                                  : PagedView::Placeholder;
    }
    return is_decoded(reader, c) ? PagedView::Single : PagedView::Placeholder;
}

ui::Size placeholder_size(const ReaderState& reader, ui::Size area) {
    const float w = at_least_one(area.width);
    const float h = at_least_one(area.height);
    // Uses the same scale an undecoded page would get, then clamps to the area so the placeholder
    // never exceeds the viewport.
    const float scale = display_scale(kUndecodedPageSize, {w, h}, reader.fit_mode, reader.zoom);
    return {std::clamp(kUndecodedPageSize.width * scale, 1.0f, w),
            std::clamp(kUndecodedPageSize.height * scale, 1.0f, h)};
}

StripLayout vertical_scroll_layout(const ReaderState& reader, ui::Size area) {
    StripLayout strip;
    const ui::Size space{at_least_one(area.width), at_least_one(area.height)};
    strip.width = space.width;
    strip.pages.reserve(reader.page_count);
    for (std::uint64_t i = 0; i < reader.page_count; ++i) {
        const ui::Size shown = display_size(page_size(reader, i), space, reader.fit_mode, reader.zoom);
        strip.pages.push_back(shown);
        // The strip's width starts at the area width and grows to the widest shown page.
        strip.width = std::max(strip.width, shown.width);
    }
    return strip;
}

}  // namespace fg
