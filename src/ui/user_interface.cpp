/*
 * Drives an element tree without any window. rebuild() calls the view function, then either builds
 * the state tree or reconciles it, and marks layout dirty. layout() recomputes the node tree only
 * when it is dirty. dispatch, operate and draw each lay out first and then walk root_ with the
 * kept tree_ and node_, handing every walk the tracked cursor. Overlays are gathered after the
 * main draw so they paint on top of it.
 */
#include "ui/user_interface.hpp"

#include <cmath>

namespace ui {

namespace {
// Non-finite extents become 0 and finite ones pass through sanitize_extent, so a NaN or infinite
// size never reaches the layout limits.
Size sane(Size s) {
  auto f = [](float v) { return std::isfinite(v) ? sanitize_extent(v) : 0.f; };
  return {f(s.width), f(s.height)};
}
}  // namespace

UserInterface::UserInterface(TextEngine& text, Size size) : text_(text), size_(sane(size)) {}
UserInterface::~UserInterface() = default;

void UserInterface::set_view(ViewFn view) {
  view_ = std::move(view);
  rebuild();
}

void UserInterface::rebuild() {
  // Cleared before root_ is replaced, so no overlay entry outlives the elements it was collected
  // from.
  overlays_.clear();
  // With no view set the root is none(), so every later walk still has an element to call.
  root_ = view_ ? view_() : none();
  // The first build creates the state tree; after that, reconcile keeps the widget state wherever
  // the new tree matches the old one.
  if (!built_) {
    tree_ = make_tree(root_);
    built_ = true;
  } else {
    reconcile(tree_, root_);
  }
  dirty_layout_ = true;
}

void UserInterface::resize(Size size) {
  size = sane(size);
  if (size == size_) return;
  size_ = size;
  dirty_layout_ = true;
}

bool UserInterface::layout() {
  // Calling layout before any view builds once, so root_ and tree_ exist.
  if (!built_) rebuild();
  if (!dirty_layout_) return false;
  overlays_.clear();
  LayoutContext ctx{text_};
  // The limits run from zero to the window size; the resulting node_ is what every Layout(node_)
  // below wraps.
  node_ = root_->layout(tree_, ctx, Limits({0, 0}, size_));
  dirty_layout_ = false;
  return true;
}

Status UserInterface::dispatch(const Event& event, Shell& shell) {
  layout();
  // The cursor is updated before routing, so widgets already see the new position for this same
  // event.
  if (auto* m = std::get_if<CursorMoved>(&event)) cursor_ = m->position;
  else if (std::holds_alternative<CursorLeft>(event)) cursor_.reset();
  Cursor c{cursor_};
  Rect vp{0, 0, size_.width, size_.height};
  Status s = root_->on_event(tree_, event, Layout(node_), c, shell, vp);
  // A widget may change size in reaction to the event; this flag makes the next layout() redo the
  // layout.
  if (shell.layout_invalidated()) dirty_layout_ = true;
  return s;
}

void UserInterface::operate(const Operation& op) {
  layout();
  root_->operate(tree_, Layout(node_), op);
}

void UserInterface::collect_overlays(Clock::time_point now) {
  overlays_.clear();
  LayoutContext ctx{text_};
  OverlayContext oc{ctx, size_, now, Cursor{cursor_}};
  root_->overlays(tree_, Layout(node_), oc, overlays_);
}

void UserInterface::draw(Renderer& r, Clock::time_point now, const Inherited& base) {
  layout();
  Inherited inh = base;
  inh.now = now;
  Rect vp{0, 0, size_.width, size_.height};
  Cursor c{cursor_};
  root_->draw(tree_, r, inh, Layout(node_), c, vp);
  // Overlays are collected after the main pass and painted over it in order, each with an empty
  // cursor.
  collect_overlays(now);
  for (auto& o : overlays_) o.content->draw(*o.tree, r, inh, Layout(o.node), Cursor{}, vp);
}

Interaction UserInterface::mouse_interaction() const {
  // Before the first build there is no tree to ask.
  if (!built_) return Interaction::None;
  Cursor c{cursor_};
  Rect vp{0, 0, size_.width, size_.height};
  return root_->mouse_interaction(tree_, Layout(node_), c, vp);
}

}  // namespace ui
