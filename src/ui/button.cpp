/*
 * Implements a clickable widget that wraps one content element. The pressed flag lives in the
 * widget's Tree as ButtonState: a left press over the button sets it, and a release or the cursor
 * leaving clears it. status works out Disabled, Hovered, Pressed or Active from that flag and the
 * cursor, and draw picks its style from the result. Layout, events, cursor shape, operations and
 * overlays all go to the content's tree at children[0].
 */
#include "ui/layout.hpp"
#include "ui/widgets.hpp"

namespace ui {

namespace {
struct ButtonState {
  bool pressed = false;
};

ButtonStyle default_button_style(ButtonStatus s) {
  ButtonStyle st;
  Color base = Color::from_hex("#5865F2");
  // Pressed and Active share the base colour; only hovering and being disabled change its alpha.
  st.background = s == ButtonStatus::Hovered ? base.scale_alpha(0.9f) : s == ButtonStatus::Disabled ? base.scale_alpha(0.5f) : base;
  st.text_color = Color::white;
  st.border.radius = Radius(2);
  return st;
}
}  // namespace

Button::Button(Element content) : content_(std::move(content)) {
  // The button fills along an axis only where its content fills, so filling content stretches the
  // button with it.
  width_ = content_->width().is_fill() ? Fill : Shrink;
  height_ = content_->height().is_fill() ? Fill : Shrink;
}

std::any Button::make_state() const { return ButtonState{}; }

Node Button::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  return layout_padded(content_, tree.children[0], ctx, limits, width_, height_, padding_, Alignment::Start,
                       Alignment::Start);
}

ButtonStatus Button::status(const Tree& tree, Layout layout, const Cursor& cursor) const {
  // Without on_press_ the button stays Disabled whatever the cursor does.
  if (!on_press_) return ButtonStatus::Disabled;
  if (cursor.is_over(layout.bounds()))
    return tree.state_as<ButtonState>().pressed ? ButtonStatus::Pressed : ButtonStatus::Hovered;
  return ButtonStatus::Active;
}

void Button::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                  const Rect& viewport) const {
  ButtonStatus s = status(tree, layout, cursor);
  ButtonStyle st = style_ ? style_(s) : default_button_style(s);
  Rect b = layout.bounds();
  if (st.background || st.border.width > 0 || st.shadow.visible()) r.fill(b, st.background, st.border, st.shadow);
  Inherited ci = inh;
  ci.text_color = st.text_color;
  if (clip_) r.push_clip(b, st.border.radius);
  // While clipping, the content's viewport is also narrowed to the button's bounds.
  content_->draw(tree.children[0], r, ci, layout.child(0), cursor, clip_ ? viewport.intersection(b) : viewport);
  if (clip_) r.pop_clip();
}

Status Button::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                        const Rect& viewport) const {
  // The content sees the event first; if the content captures it, the button does not react.
  if (content_->on_event(tree.children[0], e, layout.child(0), cursor, shell, viewport) == Status::Captured)
    return Status::Captured;
  auto& st = tree.state_as<ButtonState>();
  if (auto* p = std::get_if<ButtonPressed>(&e); p && p->button == MouseButton::Left) {
    if (on_press_ && cursor.is_over(layout.bounds())) {
      st.pressed = true;
      shell.request_redraw();
      return Status::Captured;
    }
  } else if (auto* rl = std::get_if<ButtonReleased>(&e); rl && rl->button == MouseButton::Left) {
    if (st.pressed) {
      st.pressed = false;
      shell.request_redraw();
      // The message is published only if the release happens over the button, so dragging off
      // before releasing cancels the click.
      if (on_press_ && cursor.is_over(layout.bounds())) shell.publish(*on_press_);
      return Status::Captured;
    }
  } else if (std::holds_alternative<CursorLeft>(e)) {
    // Leaving clears the press without a redraw and still reports the event as ignored.
    st.pressed = false;
  }
  return Status::Ignored;
}

Interaction Button::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor, const Rect& vp) const {
  Interaction inner = content_->mouse_interaction(tree.children[0], layout.child(0), cursor, vp);
  // The content's own cursor shape wins over the button's pointer.
  if (inner != Interaction::None) return inner;
  if (on_press_ && cursor.is_over(layout.bounds())) return Interaction::Pointer;
  return Interaction::None;
}

void Button::operate(Tree& tree, Layout layout, const Operation& op) const {
  content_->operate(tree.children[0], layout.child(0), op);
}
void Button::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  content_->overlays(tree.children[0], layout.child(0), ctx, out);
}

}  // namespace ui
