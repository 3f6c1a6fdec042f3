#pragma once
// How large each page is drawn: fit mode, zoom, the available space, the gap
// of the vertical strip and the pairing of a double-page spread. Pure
// arithmetic over the reader state; the views build on these numbers.

#include <cstdint>
#include <optional>
#include <vector>

#include "reader/prefs.hpp"
#include "reader/reader_state.hpp"
#include "ui/geometry.hpp"

namespace fg {

// Size counted for a page that is not decoded yet.
inline constexpr ui::Size kUndecodedPageSize{1000.0f, 1400.0f};
// Space between the two pages of a spread.
inline constexpr float kSpreadGap = 4.0f;

// Pixel size of a page's decoded image (each side at least 1), or 1000 x 1400.
ui::Size page_size(const ReaderState& reader, std::uint64_t page);

// Scale of a `page` shown in `area` (each side raised to at least 1):
// the fit scale times `zoom`, never below 0.01.
float display_scale(ui::Size page, ui::Size area, FitMode fit, float zoom);

// The page's size on screen, each side at least 1.
ui::Size display_size(ui::Size page, ui::Size area, FitMode fit, float zoom);

// Gap between pages of the vertical strip: 6 with space, 0 without.
float page_gap(Spacing spacing);

// Where a page stands in the vertical strip, the first page at 0.
struct StripSlot {
    float top = 0.0f;
    float height = 0.0f;
    friend bool operator==(const StripSlot&, const StripSlot&) = default;
};

// One slot per page, in page order; empty with no pages.
std::vector<StripSlot> page_display_sizes(const ReaderState& reader, float viewport_width,
                                          float viewport_height);

// A page (or a row of pages) centred in the area: the box is at least as large
// as the area, so a larger page can be scrolled.
struct CenteredLayout {
    ui::Size content;  // the page, or the row of a spread
    ui::Size box;      // the larger of content and the area, each at least 1
};

// `single_page_layout`: the current page (or `page`) at its display size.
CenteredLayout single_page_layout(const ReaderState& reader, std::uint64_t page, ui::Size area);

// Width each page of a spread gets out of the available width.
float spread_half_width(float area_width);

struct Spread {
    std::uint64_t left_page = 0;
    std::uint64_t right_page = 0;
    ui::Size left;   // display size of the left page
    ui::Size right;  // display size of the right page
    CenteredLayout layout;
};

// `double_page_layout` for `first` and `first` + 1: left to right puts the
// first page on the left, right to left on the right.
Spread double_page_layout(const ReaderState& reader, std::uint64_t first, ui::Size area);

// What the page area of the paged modes shows.
enum class PagedView : std::uint8_t { Single, Spread, Placeholder };

// SinglePage: the current page when decoded, else its placeholder.
// DoublePage: the last page alone as in SinglePage; a spread when the current
// page and the next are decoded; else the current page's placeholder.
// (VerticalScroll answers as SinglePage; its strip is laid out apart.)
PagedView paged_view(const ReaderState& reader);

// The loading placeholder of the paged modes: a 1000 x 1400 page at the
// current fit and zoom, each side at least 1 and at most the area's.
ui::Size placeholder_size(const ReaderState& reader, ui::Size area);

// The vertical strip: each page's display size for the whole area (not
// halved) and the strip width, the widest of the area and every page.
struct StripLayout {
    std::vector<ui::Size> pages;
    float width = 1.0f;
};
StripLayout vertical_scroll_layout(const ReaderState& reader, ui::Size area);

}  // namespace fg
