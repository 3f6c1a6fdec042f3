#pragma once
// A renderer that records draw calls (for tests that check what a view draws without
// pixels), and a deterministic text engine that needs no fonts.
#include <string>
#include <vector>

#include "ui/renderer.hpp"

namespace ui {

// Every code point is 0.6 x size wide (1.0 x size for wide East Asian ones); lines are
// size x line height high; words wrap greedily at spaces, long words at characters.
class ApproxTextEngine : public TextEngine {
 public:
  Size measure(const TextRun& run, float max_width) override;
};

struct DrawCall {
  enum class Kind { Fill, Text, Image, Svg, Path, Editor, PushClip, PopClip, PushOpacity, PopOpacity };
  Kind kind;
  Rect bounds;
  std::optional<Background> background;
  Border border;
  Shadow shadow;
  std::string text;
  TextRun run;  // run.text points into `text`
  Color color;
  std::optional<Color> tint;
  ContentFit fit = ContentFit::Contain;
  Radius radius;
  float opacity = 1;
  std::uint64_t id = 0;  // image or svg id
  EditorPaint editor;
};

class RecordingRenderer : public Renderer {
 public:
  explicit RecordingRenderer(TextEngine& text) : text_(text) {}
  void fill(const Rect& b, const std::optional<Background>& bg, const Border& border, const Shadow& sh) override;
  void text(const TextRun& run, const Rect& bounds, Color color) override;
  void image(const ImageHandle& img, const Rect& bounds, ContentFit fit, const Radius& radius, float opacity) override;
  void svg(const SvgHandle& svg, const Rect& bounds, std::optional<Color> tint, float opacity) override;
  void path(const Path& path, std::optional<Color> fill, std::optional<Stroke> stroke) override;
  void editor(const detail::TextEditorDocument& doc, const EditorPaint& paint) override;
  void push_clip(const Rect& bounds, const Radius& radius) override;
  void pop_clip() override;
  void push_opacity(float opacity) override;
  void pop_opacity() override;
  TextEngine& text_engine() override { return text_; }

  std::vector<DrawCall> calls;
  // The texts drawn, in order.
  std::vector<std::string> texts() const;
  // The first text call with this content, or null.
  const DrawCall* find_text(std::string_view s) const;

 private:
  TextEngine& text_;
};

}  // namespace ui
