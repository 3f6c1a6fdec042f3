/*
 * Two test aids: ApproxTextEngine estimates text size from code point counts without any font, and
 * RecordingRenderer appends one DrawCall per renderer call to calls, in call order, so tests can
 * read back what a view drew. Text calls keep their own copy of the string, and path calls get
 * bounds computed from their points.
 */
#include "ui/recording_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {
// Code points in these ranges count as wide, 1.0 x size instead of 0.6 x size.
bool wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}
// A lenient UTF-8 decoder: continuation bytes are not checked, an invalid lead byte becomes a code
// point of its own value, and a sequence cut off at the end is built from the bytes present.
std::vector<char32_t> decode(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Example: 0xE3 has top four bits 14, so n is 3 and the lead byte keeps its low four bits
    // (0x7F >> 3).
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += std::size_t(n);
  }
  return out;
}
}  // namespace

Size ApproxTextEngine::measure(const TextRun& run, float max_width) {
  const float size = run.size, lh = run.size * run.line_height;
  if (run.text.empty()) return {0, lh};
  // Wrapping needs Word mode and a finite positive width; otherwise only newlines add lines.
  const bool wrap = run.wrapping == Wrapping::Word && std::isfinite(max_width) && max_width > 0;
  // line is the width already placed on the current line, trailing spaces included; word is the
  // width of the word being built.
  float line = 0, widest = 0, word = 0;
  int lines = 1;
  for (char32_t c : decode(run.text)) {
    if (c == '\n') {
      widest = std::max(widest, line + word);
      line = word = 0;
      ++lines;
      continue;
    }
    float w = (wide(c) ? 1.0f : 0.6f) * size;
    // A space moves the word and itself onto the line and never causes a wrap.
    if (c == ' ') {
      line += word + w;
      word = 0;
      continue;
    }
    // On overflow with something already on the line, the words placed so far close the line and
    // the current word carries over. A word alone on its line is broken before this character.
    // Example: size 10, max 20, "abcd": d would reach 24, so the line closes at 18 and the result
    // is {18, 26}.
    if (wrap && line + word + w > max_width && line + word > 0) {
      if (line > 0) {
        widest = std::max(widest, line);
        line = 0;
      } else {
        widest = std::max(widest, word);
        word = 0;
      }
      ++lines;
    }
    word += w;
  }
  widest = std::max(widest, line + word);
  return {widest, float(lines) * lh};
}

void RecordingRenderer::fill(const Rect& b, const std::optional<Background>& bg, const Border& border, const Shadow& sh) {
  DrawCall c{DrawCall::Kind::Fill, b};
  c.background = bg;
  c.border = border;
  c.shadow = sh;
  calls.push_back(std::move(c));
}

void RecordingRenderer::text(const TextRun& run, const Rect& bounds, Color color) {
  DrawCall c{DrawCall::Kind::Text, bounds};
  c.text = std::string(run.text);
  c.run = run;
  c.color = color;
  calls.push_back(std::move(c));
  // run.text is pointed at the string stored in the vector's element, not at the local it was
  // moved from.
  calls.back().run.text = calls.back().text;
}

void RecordingRenderer::image(const ImageHandle& img, const Rect& bounds, ContentFit fit, const Radius& radius, float opacity) {
  DrawCall c{DrawCall::Kind::Image, bounds};
  c.fit = fit;
  c.radius = radius;
  c.opacity = opacity;
  c.id = img.id();
  calls.push_back(std::move(c));
}

void RecordingRenderer::svg(const SvgHandle& svg, const Rect& bounds, std::optional<Color> tint, float opacity) {
  DrawCall c{DrawCall::Kind::Svg, bounds};
  c.tint = tint;
  c.opacity = opacity;
  c.id = svg.id();
  calls.push_back(std::move(c));
}

void RecordingRenderer::path(const Path& path, std::optional<Color> fill, std::optional<Stroke> stroke) {
  DrawCall c{DrawCall::Kind::Path, {}};
  const float inf = std::numeric_limits<float>::infinity();
  float l = inf, t = inf, r = -inf, b = -inf;
  for (const auto& cmd : path.commands()) {
    // Close has no points, Move and Line have one, Quad has two and Cubic has three. Control
    // points are included, so bounds can be larger than the drawn curve.
    int n = cmd.verb == Path::Verb::Close ? 0 : cmd.verb == Path::Verb::Cubic ? 3 : cmd.verb == Path::Verb::Quad ? 2 : 1;
    const Point pts[3] = {cmd.p0, cmd.p1, cmd.p2};
    for (int k = 0; k < n; ++k) {
      l = std::min(l, pts[k].x);
      t = std::min(t, pts[k].y);
      r = std::max(r, pts[k].x);
      b = std::max(b, pts[k].y);
    }
  }
  // With no points, l stays infinite and above r, so bounds stay empty.
  if (l <= r) c.bounds = Rect(l, t, r - l, b - t);
  if (fill) c.color = *fill;
  // Only the stroke colour is kept, in tint; the stroke width is not recorded.
  if (stroke) c.tint = stroke->color;
  calls.push_back(std::move(c));
}

void RecordingRenderer::editor(const detail::TextEditorDocument&, const EditorPaint& paint) {
  DrawCall c{DrawCall::Kind::Editor, paint.bounds};
  // Only the paint is recorded; the document is ignored.
  c.editor = paint;
  calls.push_back(std::move(c));
}

void RecordingRenderer::push_clip(const Rect& bounds, const Radius& radius) {
  DrawCall c{DrawCall::Kind::PushClip, bounds};
  c.radius = radius;
  calls.push_back(std::move(c));
}
void RecordingRenderer::pop_clip() { calls.push_back({DrawCall::Kind::PopClip, {}}); }
void RecordingRenderer::push_opacity(float opacity) {
  DrawCall c{DrawCall::Kind::PushOpacity, {}};
  c.opacity = opacity;
  calls.push_back(std::move(c));
}
void RecordingRenderer::pop_opacity() { calls.push_back({DrawCall::Kind::PopOpacity, {}}); }

std::vector<std::string> RecordingRenderer::texts() const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.kind == DrawCall::Kind::Text) out.push_back(c.text);
  return out;
}

const DrawCall* RecordingRenderer::find_text(std::string_view s) const {
  for (const auto& c : calls)
    if (c.kind == DrawCall::Kind::Text && c.text == s) return &c;
  return nullptr;
}

}  // namespace ui
