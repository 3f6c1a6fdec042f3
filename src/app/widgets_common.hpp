#pragma once
// Small builders shared by the library and the details screens.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/icons.hpp"
#include "ui/color.hpp"
#include "ui/element.hpp"
#include "ui/message.hpp"
#include "ui/style.hpp"



namespace fg {

// Decodes the code point at byte `i` and sets `len` to its byte length; a
// malformed sequence counts as one byte standing for U+FFFD.
char32_t utf8_decode_at(std::string_view s, std::size_t i, std::size_t& len);

// Display columns of one code point: 2 for wide East Asian characters, else 1.
int display_columns(char32_t c);

// Fits `text` into `limit` display columns, ending a shortened text in "…".
std::string truncate_with_ellipsis(std::string_view text, std::size_t limit);

// At most `limit` code points, then "…" when the text was longer.
std::string truncate_code_points(std::string_view text, std::size_t limit);

// An icon and a semibold label in a padded button that publishes `message`.
ui::Element action_button(Icon icon, std::string label, ui::Message message, ui::Color icon_color,
                          ui::ButtonStyleFn style);
// A small bold label on a bordered, rounded patch.
ui::Element badge(std::string label, ui::Color text_color, ui::Color background, ui::Color border);
// Fills the window on the dark background and clips its content.
ui::Element screen_background(ui::Element content);

}  // namespace fg
