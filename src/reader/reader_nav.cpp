/*
 * Changes ReaderState for navigation, zoom and mode switches, and turns those changes into scroll
 * operations on "reader-scroll". In the vertical strip the state keeps a scroll anchor, a page
 * plus a fraction of its height, that survives layout changes: track_scroll_position derives it
 * from scroll reports, and scroll_to_current_page maps it back to a pixel offset through
 * page_display_sizes. So any change that alters page heights re-scrolls to the anchor instead of
 * keeping a stale offset. The last viewport size is stored to tell resizes from ordinary
 * scrolling; in the paged modes only current_page changes.
 */
#include "reader/reader_nav.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "reader/page_sizes.hpp"

namespace fg {
namespace {

// Viewport assumed before the strip has reported one.
constexpr ui::Size kDefaultViewport{1000.0f, 1400.0f};

// 0 for an empty reader, so clamps against it never underflow.
std::uint64_t last_page(const ReaderState& reader) {
    return reader.page_count == 0 ? 0 : reader.page_count - 1;
}

bool strip_anchored(const ReaderState& reader) {
    return reader.reading_mode == ReadingMode::VerticalScroll && reader.scroll_anchor.has_value();
}

// Only the anchored strip needs a scroll; the paged modes lay out from current_page alone.
std::optional<ui::ScrollTo> rescroll_if_anchored(const ReaderState& reader) {
    if (!strip_anchored(reader)) return std::nullopt;
    return scroll_to_current_page(reader);
}

// Half a pixel of tolerance keeps sub-pixel jitter in reports from counting as a resize.
bool size_changed(ui::Size stored, float width, float height) {
    return std::abs(stored.width - width) > 0.5f || std::abs(stored.height - height) > 0.5f;
}

}  // namespace

ReaderState reader_state_new(std::string manga_id, std::string title,
                             std::optional<std::string> subtitle, std::vector<PageEntry> pages,
                             std::uint64_t start_page, std::optional<std::uint64_t> chapter,
                             std::optional<std::uint64_t> chapter_count, const ReaderPrefs& prefs) {
    ReaderState reader;
    reader.manga_id = std::move(manga_id);
    reader.chapter = chapter;
    reader.chapter_count = chapter_count;
    reader.title = std::move(title);
    reader.subtitle = std::move(subtitle);
    reader.pages = std::move(pages);
    reader.page_count = reader.pages.size();
    // Example: start page 50 with 10 pages opens on page 9.
    reader.current_page = std::min(start_page, last_page(reader));
    reader.fit_mode = prefs.fit_mode;
    reader.reading_mode = prefs.reading_mode;
    reader.direction = prefs.direction;
    reader.spacing = prefs.spacing;
    reader.zoom = prefs.zoom;
    return reader;
}

std::uint64_t page_step(const ReaderState& reader) {
    return reader.reading_mode == ReadingMode::DoublePage ? 2 : 1;
}

void next_page(ReaderState& reader) {
    // Saturating, so that a huge index cannot wrap around.
    const std::uint64_t step = page_step(reader);
    const std::uint64_t last = last_page(reader);
    // Example: last page 9, step 2: from 8 or 9 it goes to 9; from 6 it goes to 8.
    reader.current_page = reader.current_page >= last || last - reader.current_page < step
                              ? last
                              : reader.current_page + step;
}

void previous_page(ReaderState& reader) {
    const std::uint64_t step = page_step(reader);
    // Example: from page 1 with step 2 it goes to 0.
    reader.current_page = reader.current_page < step ? 0 : reader.current_page - step;
}

bool has_previous_chapter(const ReaderState& reader) {
    return reader.chapter.has_value() && *reader.chapter > 0;
}

bool has_next_chapter(const ReaderState& reader) {
    // Example: chapter 3 of 5 has a next chapter (4); chapter 4 of 5 has none.
    return reader.chapter.has_value() && reader.chapter_count.has_value() &&
           *reader.chapter_count > *reader.chapter + 1;
}

ui::ScrollTo scroll_to_current_page(const ReaderState& reader) {
    std::uint64_t page = reader.current_page;
    float fraction = 0.0f;
    // The anchor wins over current_page, so a position inside a page is kept.
    if (reader.scroll_anchor) {
        page = reader.scroll_anchor->page;
        fraction = reader.scroll_anchor->fraction;
    }
    // Before the first scroll report the default viewport is used for the layout.
    const ui::Size viewport = reader.viewport.value_or(kDefaultViewport);
    const std::vector<StripSlot> slots = page_display_sizes(reader, viewport.width, viewport.height);
    float target = 0.0f;
    if (!slots.empty()) {
        // The page index is clamped to the slots, so an anchor past the last page targets the last
        // one.
        const StripSlot& slot = slots[std::min<std::uint64_t>(page, slots.size() - 1)];
        // Example: a slot at top 2800 with height 1400 and fraction 0.5 gives 3500.
        target = slot.top + std::clamp(fraction, 0.0f, 1.0f) * slot.height;
    }
    // No horizontal offset is given, so the horizontal position stays as it is.
    return ui::ScrollTo{kReaderScrollId, std::nullopt, target};
}

std::optional<ui::ScrollTo> zoom_in(ReaderState& reader) {
    // Steps from 1.0: 1.25, 1.5625, 1.95 and so on up to 3.81, after which the next step clamps to
    // 4.0.
    reader.zoom = std::min(reader.zoom * 1.25f, 4.0f);
    return rescroll_if_anchored(reader);
}

std::optional<ui::ScrollTo> zoom_out(ReaderState& reader) {
    reader.zoom = std::max(reader.zoom / 1.25f, 0.25f);
    return rescroll_if_anchored(reader);
}

std::optional<ui::ScrollTo> reset_zoom(ReaderState& reader) {
    reader.zoom = 1.0f;
    return rescroll_if_anchored(reader);
}

std::optional<ui::ScrollTo> set_fit_mode(ReaderState& reader, FitMode mode) {
    reader.fit_mode = mode;
    return rescroll_if_anchored(reader);
}

std::optional<ui::ScrollTo> set_page_spacing(ReaderState& reader, Spacing spacing) {
    // An equal spacing returns early, so it issues no scroll.
    if (reader.spacing == spacing) return std::nullopt;
    reader.spacing = spacing;
    return rescroll_if_anchored(reader);
}

std::optional<ui::ScrollTo> set_reading_mode(ReaderState& reader, ReadingMode mode) {
    // Read before the mode changes, since strip_anchored tests that the mode is VerticalScroll.
    if (strip_anchored(reader)) {
        reader.current_page = std::min(reader.scroll_anchor->page, last_page(reader));
    }
    reader.reading_mode = mode;
    if (mode != ReadingMode::VerticalScroll) return std::nullopt;
    // A new anchor at the top of the current page replaces any older one.
    reader.scroll_anchor = ScrollAnchor{reader.current_page, 0.0f};
    return scroll_to_current_page(reader);
}

float viewport_offset_y(const ui::Viewport& viewport) {
    // The range is content height minus viewport height, 0 when the content is shorter, so an
    // overscrolled report is capped at the end.
    const float range = std::max(viewport.content_bounds.height - viewport.bounds.height, 0.0f);
    return std::min(viewport.absolute.y, range);
}

std::optional<ui::ScrollTo> track_scroll_position(ReaderState& reader,
                                                  const ui::Viewport& viewport) {
    const float offset = viewport_offset_y(viewport);
    const float width = viewport.bounds.width;
    const float height = viewport.bounds.height;
    // A missing stored viewport (the first report) counts as a resize.
    const bool resized = !reader.viewport || size_changed(*reader.viewport, width, height);
    reader.viewport = ui::Size{width, height};
    // After a resize the offset belongs to the old layout, so the anchor is restored rather than
    // recomputed from it.
    if (reader.scroll_anchor && resized) return scroll_to_current_page(reader);

    const std::vector<StripSlot> slots = page_display_sizes(reader, width, height);
    if (slots.empty()) return std::nullopt;
    std::uint64_t page = slots.size() - 1;
    for (std::uint64_t i = 0; i < slots.size(); ++i) {
        // Picks the first page whose bottom lies below the offset, i.e. the page under the
        // viewport's top; if none does, the last page.
        if (slots[i].top + slots[i].height > offset) {
            page = i;
            break;
        }
    }
    const StripSlot& slot = slots[page];
    // The height is floored at 1 so the division cannot be by zero.
    const float fraction =
        std::clamp((offset - slot.top) / std::max(slot.height, 1.0f), 0.0f, 1.0f);
    reader.scroll_anchor = ScrollAnchor{page, fraction};
    reader.current_page = page;
    return std::nullopt;
}

std::optional<ui::Vector> drag_pan_delta(ReaderState& reader, float x, float y) {
    // Without a drag in progress there is no pan and the state stays as it is.
    if (reader.drag.is_idle()) return std::nullopt;
    const auto* dragging = std::get_if<DragState::Dragging>(&reader.drag.kind);
    const std::optional<ui::Point> last =
        dragging ? std::optional<ui::Point>(dragging->last) : std::nullopt;
    reader.drag.kind = DragState::Dragging{ui::Point{x, y}};
    if (!last) return std::nullopt;  // the first move after the press only records
    // The delta is the previous point minus the new one: a move from y 100 to y 120 gives dy -20,
    // scrolling the content along with the pointer.
    const float dx = last->x - x;
    const float dy = last->y - y;
    if (std::abs(dx) < 0.5f && std::abs(dy) < 0.5f) return std::nullopt;
    return ui::Vector{dx, dy};
}

ui::ScrollBy scroll_reader_by(float dx, float dy) { return ui::ScrollBy{kReaderScrollId, dx, dy}; }

}  // namespace fg
