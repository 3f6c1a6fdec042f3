/*
 * Wraps a single content widget and shows a separate tip widget as an overlay once the cursor has
 * rested on the content for delay_. Layout, drawing, events, mouse interaction and operations go
 * straight to the content's child tree. on_event records when hovering starts and asks for a
 * redraw at the moment the tip is due. overlays then lays out the tip in its own tree, places it
 * beside the content or the cursor, and keeps it inside the window.
 */
#include <algorithm>

#include "ui/widgets.hpp"

namespace ui {

namespace {
// since holds the time hovering began and is empty otherwise. tip is kept apart from the tree's
// children, so diff_children leaves it alone and diff reconciles it separately.
struct TooltipState {
  std::optional<Clock::time_point> since;
  Tree tip;
  bool tip_built = false;
};
}  // namespace

std::any Tooltip::make_state() const {
  TooltipState s;
  s.tip = make_tree(tip_);
  s.tip_built = true;
  return s;
}

void Tooltip::diff(Tree& tree) const {
  diff_children(tree, children());
  auto& st = tree.state_as<TooltipState>();
  reconcile(st.tip, tip_);
}

Node Tooltip::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  return Node::wrapping(content_->layout(tree.children[0], ctx, limits));
}

void Tooltip::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                   const Rect& viewport) const {
  content_->draw(tree.children[0], r, inh, layout.child(0), cursor, viewport);
}

Status Tooltip::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                         const Rect& viewport) const {
  Status s = content_->on_event(tree.children[0], e, layout.child(0), cursor, shell, viewport);
  auto& st = tree.state_as<TooltipState>();
  bool over = cursor.is_over(layout.bounds());
  if (over && !st.since) {
    st.since = shell.now();
    // A timed redraw makes overlays run again when the delay ends, even if no further events
    // arrive.
    shell.request_redraw_at(shell.now() + delay_);
  } else if (!over && st.since) {
    st.since.reset();
    shell.request_redraw();
  }
  return s;
}

Interaction Tooltip::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor, const Rect& vp) const {
  return content_->mouse_interaction(tree.children[0], layout.child(0), cursor, vp);
}

void Tooltip::operate(Tree& tree, Layout layout, const Operation& op) const {
  content_->operate(tree.children[0], layout.child(0), op);
}

void Tooltip::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  content_->overlays(tree.children[0], layout.child(0), ctx, out);
  auto& st = tree.state_as<TooltipState>();
  Rect b = layout.bounds();
  // The tip is shown only after a full delay_ of hovering, and only while the cursor is still over
  // the content.
  if (!st.since || ctx.now - *st.since < delay_ || !ctx.cursor.is_over(b)) return;
  OverlayEntry entry;
  entry.content = tip_;
  entry.tree = &st.tip;
  entry.anchor = b;
  entry.node = tip_->layout(st.tip, ctx.layout, Limits({0, 0}, ctx.window));
  Size s = entry.node.size();
  Point p;
  switch (position_) {
    case Position::Top: p = {b.x + (b.width - s.width) / 2, b.y - gap_ - s.height}; break;
    case Position::Bottom: p = {b.x + (b.width - s.width) / 2, b.bottom() + gap_}; break;
    case Position::Left: p = {b.x - gap_ - s.width, b.y + (b.height - s.height) / 2}; break;
    case Position::Right: p = {b.right() + gap_, b.y + (b.height - s.height) / 2}; break;
    case Position::FollowCursor: p = {ctx.cursor.position->x, ctx.cursor.position->y - gap_ - s.height}; break;
  }
  // Keep it inside the window, `padding` from its edges.
  float pad = sanitize_extent(padding_);
  // For an 800 px window, padding 8 and a 100 px tip, x 750 becomes 692. If the tip is wider than
  // the room, std::max keeps the bounds ordered and pins it at pad.
  p.x = std::clamp(p.x, pad, std::max(pad, ctx.window.width - pad - s.width));
  p.y = std::clamp(p.y, pad, std::max(pad, ctx.window.height - pad - s.height));
  entry.position = p;
  entry.node.move_to(p);
  out.push_back(std::move(entry));
}

}  // namespace ui
