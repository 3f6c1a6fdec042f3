#pragma once
// The manga details screen with its chapter list.

#include <cstddef>
#include <optional>
#include <string>

#include "library/manga.hpp"
#include "support/animation.hpp"
#include "ui/element.hpp"

namespace fg {

struct LibraryState;

// The chapter the read button opens, its label, and whether that row is
// marked as the current one.
struct ReadTarget {
    std::size_t chapter = 0;
    std::string label;
    bool marks_current = false;
    friend bool operator==(const ReadTarget&, const ReadTarget&) = default;
};
// None for a manga without chapters.
std::optional<ReadTarget> read_target(const Manga& manga);

float chapter_fraction(const Chapter& chapter);
bool chapter_complete(const Chapter& chapter);
// Display columns left for a chapter name at this window width.
std::size_t chapter_name_limit(float window_width);
// "MANGA · FOLDER" and the like.
std::string source_kind_line(const Manga& manga);
// "{} chapters · {} pages · {}% read".
std::string manga_figures(const Manga& manga);
// Percentage rounded half away from zero.
long percent(float fraction);


ui::Element manga_details_view(const Manga& manga, const LibraryState& library, Instant now,
                               float window_width, float pulse);

}  // namespace fg
