#pragma once
// The reader screen: the page area (single page, double-page spread or the
// vertical strip) between the top bar and the bottom bar. It publishes the
// application's messages and stacks the bubble overlay over each page, so it
// lives beside the other screens rather than in the reader module below them.

#include <cstddef>
#include <string>
#include <string_view>

#include "reader/reader_state.hpp"
#include "support/animation.hpp"
#include "ui/element.hpp"

namespace fg {

// The whole screen for the open reader at the animation instant `now`, with
// the loading placeholders' `pulse` (0..1).
ui::Element reader_view(const ReaderState& reader, Instant now, float pulse);

// The first `n` characters (not bytes) and "…" when the text is longer.
std::string truncate_chars(std::string_view text, std::size_t n);

// The top bar's title: the title alone cut to 60 characters, or title and
// subtitle cut to 32 each around " / ". Split in three for their colours.
struct TitleParts {
    std::string title;
    std::string separator;  // empty without a subtitle
    std::string subtitle;
};
TitleParts title_parts(const ReaderState& reader);

// "125%": zoom × 100 in single precision, rounded half to even.
std::string zoom_label(float zoom);

// "OCR" while nothing is queued or running, else "OCR 3/20" (pages with results).
std::string ocr_toggle_label(const ReaderState& reader);

// "3 / 20", or in the vertical strip "12 / 40 loaded".
std::string page_counter_label(const ReaderState& reader);

// Whether the top bar offers "Previous chapter" and the bottom bar "Next chapter".
bool shows_top_previous_chapter(const ReaderState& reader);
bool shows_bottom_next_chapter(const ReaderState& reader);

}  // namespace fg
