/*
 * Holds the UTF-8 stepping and column counting behind the text-truncation helpers, plus small
 * shared widget builders. Both truncation functions walk the text with utf8_decode_at, advancing
 * by the byte length it reports, so malformed bytes are stepped over one at a time.
 * truncate_with_ellipsis counts display columns per code point through display_columns, while
 * truncate_code_points counts code points only.
 */
#include "app/widgets_common.hpp"

#include "app/styles.hpp"
#include "ui/layout.hpp"
#include "ui/widgets.hpp"

namespace fg {

char32_t utf8_decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    // The caller must ensure i < s.size(); len is 1 unless a full valid sequence is decoded.
    const auto b0 = static_cast<unsigned char>(s[i]);
    len = 1;
    if (b0 < 0x80) return b0;
    std::size_t n = 0;
    char32_t cp = 0;
    // Lead bytes C2–DF start two-byte, E0–EF three-byte and F0–F4 four-byte sequences; any other
    // byte at or above 0x80 is rejected with length 1.
    if (b0 >= 0xC2 && b0 <= 0xDF) { n = 1; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { n = 2; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { n = 3; cp = b0 & 0x07; }
    else return 0xFFFD;
    // The last continuation byte is at i + n, so it must be before the end; a truncated sequence
    // decodes as one bad byte.
    if (i + n >= s.size()) return 0xFFFD;
    for (std::size_t k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong three- and four-byte forms, surrogates and values past U+10FFFF are rejected;
    // two-byte overlongs are already excluded by the C2 lower bound.
    const bool overlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    len = n + 1;
    return cp;
}

int display_columns(char32_t c) {
    struct Range { char32_t lo, hi; };
    static constexpr Range wide[] = {
        {0x1100, 0x115F}, {0x2329, 0x232A}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},
    };
    // Code points in the listed ranges take two columns; all others take one.
    for (const auto& r : wide)
        if (c >= r.lo && c <= r.hi) return 2;
    return 1;
}

std::string truncate_with_ellipsis(std::string_view text, std::size_t limit) {
    std::size_t total = 0;
    // One column is held back for the ellipsis, which is added only when the text is too long.
    std::size_t cut = 0;  // byte length of the longest prefix within limit - 1
    bool cut_done = false;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
        total += static_cast<std::size_t>(display_columns(utf8_decode_at(text, i, len)));
        // Once one code point fails to fit, cut stops growing, so a later narrow character cannot
        // extend the prefix past it. With limit 4, "abcde" keeps "abc" (3 columns), totals 5, and
        // returns "abc…".
        if (!cut_done && total + 1 <= limit) cut = i + len;
        else cut_done = true;
    }
    // Text within the limit is returned whole; "abcd" at limit 4 needs no ellipsis. With limit 0
    // any non-empty text becomes just "…".
    if (total <= limit) return std::string(text);
    std::string out(text.substr(0, cut));
    out += "…";
    return out;
}

std::string truncate_code_points(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
        utf8_decode_at(text, i, len);
        // The cut happens on reaching code point number limit + 1: "abc" with limit 2 gives "ab…",
        // while "ab" is returned unchanged.
        if (count == limit) return std::string(text.substr(0, i)) + "…";
        ++count;
    }
    return std::string(text);
}

ui::Element action_button(Icon icon, std::string label, ui::Message message, ui::Color icon_color,
                          ui::ButtonStyleFn style) {
    return ui::button(ui::row({svg_icon(icon, icon_color, 15),
                               ui::text(std::move(label)).size(12.5f).weight(ui::Weight::Semibold)})
                          .spacing(7)
                          .align_y(ui::Alignment::Center))
        .padding({8, 14})
        .style(std::move(style))
        .on_press(std::move(message));
}

ui::Element badge(std::string label, ui::Color text_color, ui::Color background, ui::Color border) {
    return ui::container(ui::text(std::move(label)).size(10).weight(ui::Weight::Bold).color(text_color))
        .padding({3, 7})
        .style(badge_style(background, border));
}

// Clipping keeps oversized content from drawing past the window-filling background.
ui::Element screen_background(ui::Element content) {
    return ui::container(std::move(content))
        .width(ui::Fill)
        .height(ui::Fill)
        .clip(true)
        .style(screen_background_style());
}

}  // namespace fg
