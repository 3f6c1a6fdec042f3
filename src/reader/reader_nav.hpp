#pragma once
// Building the reader, page steps, zoom, reading modes, vertical-scroll
// tracking and drag panning. Each operation changes the state in place and
// returns the widget operation `update` should issue, if any.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "manga/page.hpp"
#include "reader/prefs.hpp"
#include "reader/reader_state.hpp"
#include "ui/geometry.hpp"
#include "ui/operation.hpp"
#include "ui/viewport.hpp"

namespace fg {

// The scrollable that holds the page area.
inline constexpr const char* kReaderScrollId = "reader-scroll";

// A fresh reader on `start_page` (clamped to the last page, 0 without pages)
// with its own copy of the preferences. Nothing scrolls at opening.
ReaderState reader_state_new(std::string manga_id, std::string title,
                             std::optional<std::string> subtitle, std::vector<PageEntry> pages,
                             std::uint64_t start_page, std::optional<std::uint64_t> chapter,
                             std::optional<std::uint64_t> chapter_count, const ReaderPrefs& prefs);

// 2 in DoublePage, else 1.
std::uint64_t page_step(const ReaderState& reader);
// Move by one step, stopping at the last page and at page 0. Neither scrolls.
void next_page(ReaderState& reader);
void previous_page(ReaderState& reader);

// Whether there is a chapter before / after the open one (never for a manga
// without chapters): bounds PreviousChapter, NextChapter and the strip's
// chapter buttons.
bool has_previous_chapter(const ReaderState& reader);
bool has_next_chapter(const ReaderState& reader);

// Scrolls "reader-scroll" vertically to the anchored page and fraction (or
// the top of the current page); the horizontal offset is kept.
ui::ScrollTo scroll_to_current_page(const ReaderState& reader);

// The zoom steps: x1.25 up to 4.0, /1.25 down to 0.25, back to 1.0. Each
// re-scrolls the strip when in VerticalScroll with an anchor.
std::optional<ui::ScrollTo> zoom_in(ReaderState& reader);
std::optional<ui::ScrollTo> zoom_out(ReaderState& reader);
std::optional<ui::ScrollTo> reset_zoom(ReaderState& reader);

// Stores the fit mode; re-scrolls under the same condition as the zoom steps.
std::optional<ui::ScrollTo> set_fit_mode(ReaderState& reader, FitMode mode);
// Stores a different spacing and re-scrolls like the zoom steps; an equal
// value changes nothing.
std::optional<ui::ScrollTo> set_page_spacing(ReaderState& reader, Spacing spacing);
// Leaving the strip makes the anchored page current; entering it anchors at
// the top of the current page and scrolls there.
std::optional<ui::ScrollTo> set_reading_mode(ReaderState& reader, ReadingMode mode);

// The vertical offset of a scroll report, in pixels within the scroll range.
float viewport_offset_y(const ui::Viewport& viewport);

// Handles a scroll report of the strip: after a size change (or the first
// report) it brings the anchor back; otherwise it re-anchors on the page
// under the viewport's top and makes it current.
std::optional<ui::ScrollTo> track_scroll_position(ReaderState& reader,
                                                  const ui::Viewport& viewport);

// Pointer moved over the page area to (x, y): the distance to scroll the page
// area by while dragging, none otherwise or for a move under half a pixel.
std::optional<ui::Vector> drag_pan_delta(ReaderState& reader, float x, float y);

// Scrolls "reader-scroll" by (dx, dy) from where it is.
ui::ScrollBy scroll_reader_by(float dx, float dy);

}  // namespace fg
