#pragma once
// Lays recognised Japanese text out inside a bubble's band outline: character
// advances, line-breaking pieces, centred lines and the largest font size that fits.
// Main thread (view) only; both caches are per thread.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/results.hpp"

namespace ui {
class TextEngine;
}

namespace fg {

struct BubbleToken {
    enum class Kind { Word, Space, Newline };
    Kind kind = Kind::Word;
    std::string text;  // Word only

    static BubbleToken word(std::string s) { return {Kind::Word, std::move(s)}; }
    static BubbleToken space() { return {Kind::Space, {}}; }
    static BubbleToken newline() { return {Kind::Newline, {}}; }
    friend bool operator==(const BubbleToken&, const BubbleToken&) = default;
};

// One laid-out line: x and y are its centre, relative to the bubble rectangle's top-left.
struct BubbleLine {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const BubbleLine&, const BubbleLine&) = default;
};

// The line height is always 1.2 x font_size.
struct FittedText {
    std::vector<BubbleLine> lines;
    float font_size = 0.0f;
    friend bool operator==(const FittedText&, const FittedText&) = default;
};

inline constexpr float kBubbleLineHeight = 1.2f;
inline constexpr float kBubbleMinFontSize = 6.0f;

bool is_bubble_cjk(char32_t c);
bool is_bubble_space(char32_t c);
bool is_no_line_start(char32_t c);
bool is_no_line_end(char32_t c);

// The engine that measures characters on this thread. Without one, the toolkit's
// process-wide engine (real fonts, needs the GUI application) is used.
void set_glyph_measure_engine(ui::TextEngine* engine);

// Advance width of `c` divided by the font size (cached per thread, never emptied).
float glyph_advance(char32_t c);

std::vector<BubbleToken> tokenize_bubble_text(std::string_view text);

// Exactly `line_count` candidate lines inside a width x height rectangle; none when the
// tokens do not fit.
std::optional<std::vector<BubbleLine>> layout_bubble_text(std::span<const BubbleToken> tokens,
                                                          std::span<const BubbleBand> bands,
                                                          std::size_t line_count, float width, float height,
                                                          float font_size, float line_height);

// The largest size (from a start size taken from the text box) whose lines fit the
// outline. Never fails: at worst size 6 and no lines.
FittedText fit_bubble_text(std::string_view text, float box_width, float box_height, float scale, float width,
                           float height, std::span<const BubbleBand> bands);

namespace detail {
std::size_t bubble_layout_cache_size();
}

}  // namespace fg
