/*
 * A transparent wrapper around one content child, reached through tree.children[0] and
 * layout.child(0). It forwards layout, drawing, operations, overlays and the mouse cursor to that
 * child. It also turns pointer activity over its own bounds into published messages. Per-widget
 * state (a hover flag and the last local cursor point) lives in the tree and is created by
 * make_state. Events reach the content first, and this widget only looks at events the content did
 * not capture.
 */
#include "ui/widgets.hpp"

namespace ui {

namespace {
// Kept in the widget tree between events, so the hover changes and repeated moves below can be
// detected.
struct MouseAreaState {
  bool hovered = false;
  std::optional<Point> last;
};
}  // namespace

std::any MouseArea::make_state() const { return MouseAreaState{}; }

Node MouseArea::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  // The widget takes exactly the content's size, with the content as its only child node.
  return Node::wrapping(content_->layout(tree.children[0], ctx, limits));
}

void MouseArea::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                     const Rect& viewport) const {
  content_->draw(tree.children[0], r, inh, layout.child(0), cursor, viewport);
}

Status MouseArea::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                           const Rect& viewport) const {
  // A child that captures the event wins, so an inner button is not also counted as a press on
  // this area.
  if (content_->on_event(tree.children[0], e, layout.child(0), cursor, shell, viewport) == Status::Captured)
    return Status::Captured;
  auto& st = tree.state_as<MouseAreaState>();
  const Rect b = layout.bounds();
  const bool over = cursor.is_over(b);

  // Movement-like events only update hover and publish enter, exit and move messages. They always
  // return Ignored, so other widgets still receive them.
  if (std::holds_alternative<CursorMoved>(e) || std::holds_alternative<CursorLeft>(e) ||
      std::holds_alternative<LayoutChanged>(e) || std::holds_alternative<WheelScrolled>(e)) {
    // Enter and exit are published only when the hover state changes, not on every move.
    if (over != st.hovered) {
      st.hovered = over;
      if (over && on_enter_) shell.publish(*on_enter_);
      if (!over && on_exit_) shell.publish(*on_exit_);
    }
    if (over && on_move_ && std::holds_alternative<CursorMoved>(e)) {
      // Positions are relative to the area's top-left corner. For example, a cursor at (130, 45)
      // over bounds at (100, 40) gives (30, 5).
      Point p{cursor.position->x - b.x, cursor.position->y - b.y};
      // A move to the same local point as last time publishes nothing.
      if (!st.last || !(*st.last == p)) shell.publish(on_move_(p));
      st.last = p;
    }
    // Forgetting the last point means re-entering at the same spot publishes a move again.
    if (!over) st.last.reset();
    return Status::Ignored;
  }
  // Presses and releases outside the bounds are never handled here.
  if (!over) return Status::Ignored;
  // An event is captured only when a message is set, so an area with no press handler lets the
  // click pass to other widgets.
  auto fire = [&](const std::optional<Message>& m) {
    if (!m) return Status::Ignored;
    shell.publish(*m);
    return Status::Captured;
  };
  if (auto* p = std::get_if<ButtonPressed>(&e)) {
    switch (p->button) {
      case MouseButton::Left: return fire(on_press_);
      case MouseButton::Right: return fire(on_right_press_);
      case MouseButton::Middle: return fire(on_middle_press_);
      default: return Status::Ignored;
    }
  }
  if (auto* r = std::get_if<ButtonReleased>(&e)) {
    // Only left and right releases have messages. Any other release falls through to Ignored.
    if (r->button == MouseButton::Left) return fire(on_release_);
    if (r->button == MouseButton::Right) return fire(on_right_release_);
  }
  return Status::Ignored;
}

Interaction MouseArea::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor, const Rect& vp) const {
  Interaction inner = content_->mouse_interaction(tree.children[0], layout.child(0), cursor, vp);
  // A cursor chosen by the content takes precedence over this area's own interaction.
  if (inner != Interaction::None) return inner;
  if (interaction_ && cursor.is_over(layout.bounds())) return *interaction_;
  return Interaction::None;
}

void MouseArea::operate(Tree& tree, Layout layout, const Operation& op) const {
  content_->operate(tree.children[0], layout.child(0), op);
}
void MouseArea::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  content_->overlays(tree.children[0], layout.child(0), ctx, out);
}

}  // namespace ui
