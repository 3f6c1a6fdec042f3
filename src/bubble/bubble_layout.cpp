/*
 * Fits recognised text inside a speech bubble. The text is split into words, spaces and newlines
 * using Japanese line-break rules, and then laid out as a block of lines centred vertically, each
 * line's width limited by the bands that describe the bubble's shape. fit_bubble_text estimates a
 * starting font size from the box area and the number of visible characters, tries fewer lines
 * before more at each size, and shrinks the size by 8% until a layout fits, ending in a full-width
 * fallback. Glyph widths are measured once per code point, and finished layouts are cached per
 * thread under a hash of all inputs.
 */
#include "bubble/bubble_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>

#include "support/siphash.hpp"
#include "support/utf8.hpp"
#include "ui/offscreen.hpp"
#include "ui/renderer.hpp"

namespace fg {
namespace {

// Characters in kNoLineEnd glue to the character after them, and characters in kNoLineStart attach
// to the word before them, so neither is left stranded at a line edge.
constexpr std::u32string_view kNoLineEnd = U"（「『【〔〈《([{";
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！ー～…‥）」』】〕〉》ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!?,.)]}";
constexpr std::size_t kLayoutCacheLimit = 4096;
// Caps how many line counts a single size will try.
constexpr std::size_t kMaxLineCount = 4096;

// Per-thread state: the measuring engine, advances per code point, and fitted layouts keyed by
// layout_key. With no engine set, the default text engine is used.
thread_local ui::TextEngine* t_engine = nullptr;
thread_local std::unordered_map<char32_t, float> t_advances;
thread_local std::unordered_map<std::uint64_t, FittedText> t_layouts;

std::u32string decode(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) out.push_back(utf8_next(text, pos));
    return out;
}

// A space counts as 0.3 em, matching the 0.3 × font_size padding layout_bubble_text adds for
// spaces.
float layout_advance(char32_t c) { return c == U' ' ? 0.3f : glyph_advance(c); }

float string_advance(std::string_view s) {
    float sum = 0;
    for (std::size_t pos = 0; pos < s.size();) sum += layout_advance(utf8_next(s, pos));
    return sum;
}

// floor/ceil results as band indices, NaN counting as 0.
std::size_t first_band(float r, std::size_t n) {
    // Floors r and clamps the result into 0..n-1, with negatives and NaN giving 0: r = 2.7 with n
    // = 4 gives 2, and r = 5 gives 3. n must be at least 1.
    double f = std::floor(r);
    if (!(f > 0)) return 0;
    return f >= double(n - 1) ? n - 1 : std::size_t(f);
}

std::size_t end_band(float r, std::size_t n, std::size_t first) {
    double c = std::ceil(r);
    // Ceils r into 0..n, then forces at least first + 1 so the range holds one band: r = 2.2 gives
    // 3.
    std::size_t end = !(c > 0) ? 0 : (c >= double(n) ? n : std::size_t(c));
    return end <= first ? first + 1 : end;
}

struct Limits {
    float left = 0, right = 1;
};

// Intersects the bands in [first, end): the largest left and the smallest right, starting from the
// full width 0..1.
Limits band_limits(std::span<const BubbleBand> bands, std::size_t first, std::size_t end) {
    Limits l;
    for (std::size_t j = first; j < end && j < bands.size(); ++j) {
        if (bands[j].left > l.left) l.left = bands[j].left;  // NaN never wins
        if (bands[j].right < l.right) l.right = bands[j].right;
    }
    return l;
}

bool all_spaces(const std::deque<BubbleToken>& q) {
    return std::all_of(q.begin(), q.end(), [](const BubbleToken& t) { return t.kind == BubbleToken::Kind::Space; });
}

enum class Fill { Done, Failed };

// Takes tokens into one line until it is full, a break is met or the queue is empty.
Fill fill_line(std::deque<BubbleToken>& queue, float avail, float pad, float font_size, std::string& text) {
    // A space at the start of a line is dropped; elsewhere it adds pad to the width without a fit
    // check. A word that fits is appended; one that does not is pushed back unless the line is
    // empty.
    float line_w = 0;
    while (!queue.empty()) {
        BubbleToken tok = std::move(queue.front());
        queue.pop_front();
        // The newline token is consumed and ends the line, which may therefore be empty.
        if (tok.kind == BubbleToken::Kind::Newline) return Fill::Done;
        if (tok.kind == BubbleToken::Kind::Space) {
            if (!text.empty()) {
                text.push_back(' ');
                line_w += pad;
            }
            continue;
        }
        float w = font_size * string_advance(tok.text);
        if (line_w + w <= avail) {
            text += tok.text;
            line_w += w;
            continue;
        }
        if (!text.empty()) {
            queue.push_front(std::move(tok));
            return Fill::Done;
        }
        // A word longer than the line: split it by characters.
        std::size_t pos = 0;
        float acc = 0;
        while (pos < tok.text.size()) {
            std::size_t next = pos;
            float cw = font_size * layout_advance(utf8_next(tok.text, next));
            if (pos == 0) {
                // The first character is taken whenever it fits, which guarantees progress; a
                // single character wider than the line fails the whole layout at this size and
                // line count.
                if (cw > avail) return Fill::Failed;
            } else if (!(acc + cw <= avail)) {
                break;
            }
            acc += cw;
            pos = next;
        }
        text.append(tok.text, 0, pos);
        // The rest of the split word goes back to the front of the queue to start the next line.
        if (pos < tok.text.size()) queue.push_front(BubbleToken::word(tok.text.substr(pos)));
        return Fill::Done;
    }
    return Fill::Done;
}

std::uint64_t layout_key(std::string_view text, float width, float height, float s0,
                         std::span<const BubbleBand> bands) {
    std::string bytes(text);
    // 0xFF never occurs in valid UTF-8, so it separates the text from the float bytes that follow;
    // each float adds its four bytes low byte first.
    bytes.push_back(char(0xFF));
    auto put = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) bytes.push_back(char((bits >> (8 * i)) & 0xFF));
    };
    put(width);
    put(height);
    put(s0);
    for (const BubbleBand& b : bands) {
        put(b.left);
        put(b.right);
    }
    return siphash13(bytes);
}

std::size_t visible_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size();)
        if (!is_bubble_space(utf8_next(text, pos))) ++n;
    // At least 1, so the division in fit_bubble_text never divides by zero, even for blank text.
    return std::max<std::size_t>(n, 1);
}

std::optional<FittedText> try_size(const std::vector<BubbleToken>& tokens, std::span<const BubbleBand> bands,
                                   float width, float height, float size) {
    float lh = size * kBubbleLineHeight;
    float m = std::floor(height / lh);
    // Tries every line count that fits the height, fewest first, so the first success uses the
    // fewest lines at this size; a line height of 25 in a height of 100 tries 1 to 4 lines.
    std::size_t count = m > 0 ? std::size_t(std::min(m, float(kMaxLineCount))) : 0;
    for (std::size_t k = 1; k <= count; ++k)
        if (auto lines = layout_bubble_text(tokens, bands, k, width, height, size, lh))
            return FittedText{std::move(*lines), size};
    return std::nullopt;
}

FittedText fit_uncached(std::string_view text, float s0, float width, float height,
                        std::span<const BubbleBand> bands) {
    std::vector<BubbleToken> tokens = tokenize_bubble_text(text);
    // Starts at s0 but never below the minimum, then multiplies by 0.92 and clamps to the minimum
    // (20, 18.4, 16.93, …); the loop stops after the minimum size fails.
    float size = std::max(s0, kBubbleMinFontSize);
    for (;;) {
        if (auto fitted = try_size(tokens, bands, width, height, size)) return std::move(*fitted);
        if (!(size > kBubbleMinFontSize)) break;
        size = std::max(size * 0.92f, kBubbleMinFontSize);
    }
    // Smallest size over the full width, lines free to run past the rectangle.
    const BubbleBand full{0.0f, 1.0f};
    // This fallback ignores the bands, and if even a single character is wider than the full width
    // it returns no lines at the minimum size.
    float lh = kBubbleMinFontSize * kBubbleLineHeight;
    for (std::size_t k = 1; k <= kMaxLineCount; ++k)
        if (auto lines = layout_bubble_text(tokens, {&full, 1}, k, width, height, kBubbleMinFontSize, lh))
            return FittedText{std::move(*lines), kBubbleMinFontSize};
    return FittedText{{}, kBubbleMinFontSize};
}

}  // namespace

bool is_bubble_cjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool is_bubble_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool is_no_line_start(char32_t c) { return kNoLineStart.find(c) != std::u32string_view::npos; }
bool is_no_line_end(char32_t c) { return kNoLineEnd.find(c) != std::u32string_view::npos; }

void set_glyph_measure_engine(ui::TextEngine* engine) { t_engine = engine; }

// Measures one character at size 64 and divides by 64 to get its width per unit of font size; a
// zero, negative or non-finite result is replaced by 1.0 for CJK or 0.55 otherwise. Every result,
// fallbacks included, is cached per code point for the thread.
float glyph_advance(char32_t c) {
    if (auto it = t_advances.find(c); it != t_advances.end()) return it->second;
    std::string s;
    utf8_append(s, c);
    ui::TextRun run;
    run.text = s;
    run.size = 64;
    run.line_height = 1.2f;
    run.wrapping = ui::Wrapping::None;
    run.align_x = ui::Alignment::Start;
    ui::TextEngine& engine = t_engine ? *t_engine : ui::text_engine();
    float ratio = engine.measure(run, std::numeric_limits<float>::infinity()).width / 64.0f;
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = is_bubble_cjk(c) ? 1.0f : 0.55f;
    t_advances.emplace(c, ratio);
    return ratio;
}

// Newlines become Newline tokens, and each run of spaces becomes one Space token, none before the
// first token. A character joins the previous word after a no-line-end character, when it may not
// start a line, or when neither it nor the last word character is CJK; otherwise it starts a new
// word. So Latin words stay whole, each CJK character can break, and "「あ」" stays a single word.
std::vector<BubbleToken> tokenize_bubble_text(std::string_view text) {
    std::vector<BubbleToken> out;
    bool glue = false;
    char32_t prev = 0;  // last character of the last Word
    for (char32_t c : decode(text)) {
        if (c == U'\n') {
            out.push_back(BubbleToken::newline());
            glue = false;
            continue;
        }
        if (is_bubble_space(c)) {
            if (!out.empty() && out.back().kind != BubbleToken::Kind::Space) out.push_back(BubbleToken::space());
            glue = false;
            continue;
        }
        bool after_word = !out.empty() && out.back().kind == BubbleToken::Kind::Word;
        if (after_word && (glue || is_no_line_start(c) || (!is_bubble_cjk(c) && !is_bubble_cjk(prev)))) {
            utf8_append(out.back().text, c);
        } else {
            std::string w;
            utf8_append(w, c);
            out.push_back(BubbleToken::word(std::move(w)));
        }
        prev = c;
        glue = is_no_line_end(c);
    }
    return out;
}

std::optional<std::vector<BubbleLine>> layout_bubble_text(std::span<const BubbleToken> tokens,
                                                          std::span<const BubbleBand> bands,
                                                          std::size_t line_count, float width, float height,
                                                          float font_size, float line_height) {
    std::deque<BubbleToken> queue(tokens.begin(), tokens.end());
    const std::size_t n = bands.size();
    const float pad = 0.3f * font_size;
    std::vector<BubbleLine> lines;
    lines.reserve(line_count);
    for (std::size_t i = 0; i < line_count; ++i) {
        // The line_count lines form a block centred in the height: height 100, line height 20 and
        // 3 lines give tops at 20, 40 and 60.
        float top = (height - float(line_count) * line_height) * 0.5f + line_height * float(i);
        Limits lim;
        if (n > 0) {
            // The bands divide the height into n equal slices, and a line uses the intersection of
            // every slice it overlaps: with n = 4 and height 100, a line spanning 20..40 maps to
            // 0.8..1.6, giving bands 0 and 1.
            std::size_t first = first_band(top / height * float(n), n);
            std::size_t end = end_band((top + line_height) / height * float(n), n, first);
            lim = band_limits(bands, first, end);
        }
        // The padding is taken from both sides, and the line is centred on the middle of what
        // remains.
        float l = width * lim.left + pad;
        float r = width * lim.right - pad;
        BubbleLine line;
        if (fill_line(queue, r - l, pad, font_size, line.text) == Fill::Failed) return std::nullopt;
        line.x = (l + r) / 2;
        line.y = top + line_height / 2;
        lines.push_back(std::move(line));
        // If only spaces remain they are dropped, so they do not count as unplaced text in the
        // check below.
        if (all_spaces(queue)) queue.clear();
    }
    // Tokens still queued mean the text needs more lines than line_count.
    if (!queue.empty()) return std::nullopt;
    // Trailing empty lines are removed and the rest shifted down by half the removed height to
    // re-centre the block: 3 lines with an empty last one keep 2 and move down by half a line
    // height. Lines that are all empty fail.
    auto last = std::find_if(lines.rbegin(), lines.rend(), [](const BubbleLine& b) { return !b.text.empty(); });
    if (last == lines.rend()) return std::nullopt;
    lines.erase(last.base(), lines.end());
    float shift = line_height * float(line_count - lines.size()) / 2;
    for (BubbleLine& b : lines) b.y += shift;
    return lines;
}

FittedText fit_bubble_text(std::string_view text, float box_width, float box_height, float scale, float width,
                           float height, std::span<const BubbleBand> bands) {
    float n = float(visible_count(text));
    // The size that would share the scaled box area evenly among the visible characters, times
    // 0.85: a 100 × 50 box at scale 1 with 20 characters gives 0.85 × √250 ≈ 13.4, clamped
    // afterwards to the minimum..48.
    float s0 = 0.85f * std::sqrt(scale * scale * box_width * box_height / n);
    if (!(s0 >= kBubbleMinFontSize)) s0 = kBubbleMinFontSize;  // NaN too
    if (s0 > 48.0f) s0 = 48.0f;
    // The key holds s0 rather than the box size or scale, so inputs that give the same starting
    // size share one cache entry.
    std::uint64_t key = layout_key(text, width, height, s0, bands);
    if (auto it = t_layouts.find(key); it != t_layouts.end()) return it->second;
    FittedText fitted = fit_uncached(text, s0, width, height, bands);
    // On reaching the limit the whole cache is cleared at once, not trimmed entry by entry.
    if (t_layouts.size() >= kLayoutCacheLimit) t_layouts.clear();
    t_layouts[key] = fitted;
    return fitted;
}

namespace detail {
std::size_t bubble_layout_cache_size() { return t_layouts.size(); }
}  // namespace detail

}  // namespace fg
