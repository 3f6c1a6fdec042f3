/*
 * Holds the process-wide default text size and the Text widget, which builds a TextRun with its
 * size and line height kept in range, measures it in layout and draws it with vertical alignment.
 */
#include <algorithm>

#include "ui/widgets.hpp"

namespace ui {

namespace {
// Changed only through set_default_text_size, which ignores values outside (0, 10000).
float g_default_text_size = 16;
}

float default_text_size() { return g_default_text_size; }
void set_default_text_size(float px) {
  if (px > 0 && px < 10000) g_default_text_size = px;
}

TextRun Text::run() const {
  TextRun r;
  r.text = content_;
  r.font = font_;
  float s = size_.value_or(default_text_size());
  // A size outside (0, 10000) falls back to the default. A line height outside (0, 100) falls back
  // to 1.3.
  r.size = (s > 0 && s < 10000) ? s : default_text_size();
  r.line_height = (line_height_ > 0 && line_height_ < 100) ? line_height_ : 1.3f;
  r.wrapping = wrapping_;
  r.align_x = align_x_;
  return r;
}

Node Text::layout(Tree&, LayoutContext& ctx, const Limits& limits) const {
  Limits lim = limits.width(width_).height(height_);
  Size measured = ctx.text.measure(run(), lim.max.width);
  return Node(lim.resolve(width_, height_, measured));
}

void Text::draw(const Tree&, Renderer& r, const Inherited& inh, Layout layout, const Cursor&, const Rect&) const {
  if (content_.empty()) return;
  Rect b = layout.bounds();
  TextRun tr = run();
  // Center moves the text down by half the spare height and End by all of it: bounds 40 tall with
  // text 20 tall gives 10 or 20. The spare height is negative when the text overflows.
  if (align_y_ != Alignment::Start) {
    Size m = r.text_engine().measure(tr, b.width);
    float room = b.height - m.height;
    b.y += align_y_ == Alignment::Center ? room / 2 : room;
  }
  r.text(tr, b, color_.value_or(inh.text_color));
}

}  // namespace ui
