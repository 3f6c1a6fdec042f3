#pragma once
// What widgets draw with. The Qt painter, the offscreen image and the recording
// renderer of the tests implement it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/color.hpp"
#include "ui/geometry.hpp"
#include "ui/image.hpp"
#include "ui/style.hpp"

namespace ui {

enum class ContentFit : std::uint8_t { Contain, Cover, Fill, None, ScaleDown };
enum class Weight : std::uint16_t { Normal = 400, Medium = 500, Semibold = 600, Bold = 700 };
enum class Family : std::uint8_t { Sans, Mono };

struct Font {
  Family family = Family::Sans;
  Weight weight = Weight::Normal;
  static constexpr Font mono() { return {Family::Mono, Weight::Normal}; }
  friend constexpr bool operator==(Font, Font) = default;
};

// Start is left or top.
enum class Alignment : std::uint8_t { Start, Center, End };
enum class Wrapping : std::uint8_t { Word, None };

// One piece of text to measure or draw. `text` must outlive the call.
struct TextRun {
  std::string_view text;
  Font font;
  float size = 16;          // px, fractional sizes allowed
  float line_height = 1.3f; // relative to size
  Wrapping wrapping = Wrapping::Word;
  Alignment align_x = Alignment::Start;
};

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  // Size of the laid-out text when lines may be at most max_width wide (may be infinite).
  virtual Size measure(const TextRun& run, float max_width) = 0;
};

struct Stroke {
  Color color = Color::black;
  float width = 1;
};

// A 2D path of lines and Bézier curves, for custom widgets.
class Path {
 public:
  enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };
  struct Command {
    Verb verb;
    Point p0, p1, p2;
  };
  Path& move_to(Point p) { return add({Verb::Move, p, {}, {}}); }
  Path& line_to(Point p) { return add({Verb::Line, p, {}, {}}); }
  Path& quad_to(Point control, Point to) { return add({Verb::Quad, control, to, {}}); }
  Path& cubic_to(Point c1, Point c2, Point to) { return add({Verb::Cubic, c1, c2, to}); }
  Path& close() { return add({Verb::Close, {}, {}, {}}); }
  Path& rect(const Rect& r);
  Path& rounded_rect(const Rect& r, const Radius& radius);
  Path& circle(Point center, float radius);
  const std::vector<Command>& commands() const { return cmds_; }
  bool empty() const { return cmds_.empty(); }

 private:
  Path& add(Command c) {
    cmds_.push_back(c);
    return *this;
  }
  std::vector<Command> cmds_;
};

namespace detail {
struct TextEditorDocument;
}

// How an editor's document is shown.
struct EditorPaint {
  Rect bounds;       // the widget
  Rect text_area;    // inside the padding
  Font font;
  float size = 16;
  float line_height = 1.3f;
  TextEditorStyle style;
  bool focused = false;
  bool caret_visible = false;
  std::string placeholder;
  std::string preedit;   // input-method composition shown at the cursor
  int preedit_cursor = -1;
  float scroll_y = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // A box with an optional background, a border with rounded corners and a shadow beneath.
  virtual void fill(const Rect& bounds, const std::optional<Background>& background, const Border& border,
                    const Shadow& shadow) = 0;
  // Text laid out at bounds' top-left within bounds.width (aligned by run.align_x).
  virtual void text(const TextRun& run, const Rect& bounds, Color color) = 0;
  virtual void image(const ImageHandle& image, const Rect& bounds, ContentFit fit, const Radius& radius,
                     float opacity) = 0;
  // tint: draw the drawing's shape in that colour (a mask); none: its own colours.
  virtual void svg(const SvgHandle& svg, const Rect& bounds, std::optional<Color> tint, float opacity) = 0;
  virtual void path(const Path& path, std::optional<Color> fill, std::optional<Stroke> stroke) = 0;
  virtual void editor(const detail::TextEditorDocument& doc, const EditorPaint& paint) = 0;
  virtual void push_clip(const Rect& bounds, const Radius& radius = {}) = 0;
  virtual void pop_clip() = 0;
  virtual void push_opacity(float opacity) = 0;
  virtual void pop_opacity() = 0;
  virtual TextEngine& text_engine() = 0;
};

// Where an image of the given size lands inside bounds for a fit (may exceed bounds for Cover/None).
Rect fit_rect(Size image, const Rect& bounds, ContentFit fit);

}  // namespace ui
