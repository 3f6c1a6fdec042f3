#pragma once
// The library screen: header, grid of manga cards, empty state, drop overlay.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/manga.hpp"
#include "support/animation.hpp"
#include "ui/element.hpp"

namespace fg {

struct LibraryState;

// Card sizes derived from the window width the way the grid lays itself out.
struct CardGeometry {
    float content_width = 1;  // W
    int columns = 1;
    float cell = 1;           // cell width
    float inner = 1;          // cell width less the text block's padding
    std::size_t title_limit = 1;
    std::size_t count_limit = 1;
};
CardGeometry card_geometry(float window_width);

// Pages of a chapter counted as read: the last page finishes the chapter.
std::uint64_t chapter_read_pages(const Chapter& chapter);
// Read share of a whole manga, 0..1.
float manga_read_fraction(const Manga& manga);
bool is_complete(float fraction);

// "{} manga · {} chapter(s)" with " · Scanning…" while an import runs.
std::string library_summary(const std::vector<Manga>& entries, bool scanning);
// The notice shown whole up to 80 characters, else cut with "…".
std::string notice_line(const std::string& notice);
// The header's status line: the notice when present, else the summary.
std::string library_status_line(const std::vector<Manga>& entries,
                                const std::optional<std::string>& notice, bool scanning);
// "{} chapter(s)" for a manga with a chapter list, else "{} page(s)".
std::string card_count_line(const Manga& manga);
// Shown on a failed cover: the source's last path component, else the title.
std::string failed_cover_name(const Manga& manga);


// The whole library screen.
ui::Element library_view(const LibraryState& library, bool scanning, bool show_drop, Instant now,
                         float drop_value, float window_width, float pulse);
// The scrolling grid of cards; only for a library with entries.
ui::Element library_grid(const LibraryState& library, Instant now, float window_width, float pulse);
// The highlight drawn while a file is dragged over the window.
ui::Element drop_overlay(float d);

}  // namespace fg
