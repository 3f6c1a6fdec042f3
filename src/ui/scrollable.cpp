/*
 * A widget that shows one child through a clipped window, shifted by scroll offsets kept per tree
 * in ScrollState. Every handler rebuilds a Geometry from the layout and the stored offsets, so
 * stored offsets may be out of range and are clamped each time they are read. An event goes first
 * to middle-button auto-scroll if it is running, then to the child unless a bar is being dragged,
 * then to the wheel, middle-press and bar-drag handling. Each path ends in notify, which publishes
 * on_scroll only when the clamped viewport has changed. The child is always laid out, drawn and
 * hit-tested with its layout translated by minus the offsets.
 */
#include "ui/scrollable.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Which bar a left-button drag holds, or None when no drag is running.
enum class Bar : std::uint8_t { None, Vertical, Horizontal };

struct ScrollState {
  float x = 0, y = 0;  // requested offsets; clamped whenever read
  Bar dragging = Bar::None;
  float grab = 0;      // pointer offset inside the scroller when the drag started
  // Last viewport sent through on_scroll. Empty means nothing has been sent yet; notify skips
  // publishing while the new viewport equals it.
  std::optional<Viewport> notified;
  // Middle-button auto-scroll: the point it started at, the pointer, the last step.
  std::optional<Point> auto_origin;
  // Latest pointer position during auto-scroll; the speed comes from its distance to auto_origin.
  Point auto_cursor;
  // Time of the last auto-scroll step; the time elapsed since then scales the next step.
  Clock::time_point auto_last{};
  // Set once the pointer has left the dead zone. Only after that does releasing the middle button
  // end auto-scroll, so a plain middle click leaves it running until another press or the pointer
  // leaving.
  bool auto_moved = false;
};

constexpr float kAutoDeadZone = 10;   // px around the origin that do not scroll
constexpr float kAutoSpeed = 8;       // px per second per px of distance
// Delay for the next requested redraw while auto-scrolling, so scrolling keeps advancing when the
// pointer is still.
constexpr auto kAutoFrame = std::chrono::milliseconds(16);

// Turns a signed distance from the origin along one axis into a signed speed, with the dead zone
// subtracted first. For example, d = -25 gives m = 15 and a speed of -120 px/s; any |d| <= 10
// gives 0.
float auto_velocity(float d) {
  float m = std::max(std::abs(d) - kAutoDeadZone, 0.f);
  return (d < 0 ? -m : m) * kAutoSpeed;
}

// A non-finite offset becomes 0. A negative max, which happens when the content is smaller than
// the bounds, counts as 0.
float clamp_offset(float v, float max) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, 0.f, std::max(max, 0.f));
}

// Used when no style function is set. The scroller alpha is 0.14 when Active, 0.3 when Hovered and
// 0.5 when Dragged, and both rails get the same look.
ScrollableStyle default_style(ScrollableStatus s) {
  ScrollableStyle st;
  float a = s.kind == ScrollableStatusKind::Active ? 0.14f : s.kind == ScrollableStatusKind::Hovered ? 0.3f : 0.5f;
  st.vertical_rail.scroller.background = Color::white.with_alpha(a);
  st.vertical_rail.scroller.border.radius = Radius(3);
  st.horizontal_rail = st.vertical_rail;
  return st;
}

}  // namespace

// Built fresh on each call from the layout and the state, never stored. max_x and max_y are how
// far the content overflows; x and y are the clamped offsets.
struct Scrollable::Geometry {
  Rect bounds;
  Size content;
  float max_x = 0, max_y = 0;
  float x = 0, y = 0;
  bool v = false, h = false;  // bar shown
  Rect v_rail, v_scroller, h_rail, h_scroller;
};

std::any Scrollable::make_state() const { return ScrollState{}; }

// Along each scrolling axis the child gets unbounded room; along the other it gets the
// scrollable's max. Vertical content therefore fits the width but may grow as tall as it likes.
// The scrollable then resolves its own size, using the child's size as its content size.
Node Scrollable::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  Limits lim = limits.width(width_).height(height_);
  bool vertical = direction_ != ScrollDirection::Horizontal;
  bool horizontal = direction_ != ScrollDirection::Vertical;
  Limits child_lim({0, 0}, {horizontal ? kInfinity : lim.max.width, vertical ? kInfinity : lim.max.height});
  Node child = content_->layout(tree.children[0], ctx, child_lim);
  Size size = lim.resolve(width_, height_, child.size());
  std::vector<Node> kids;
  kids.push_back(std::move(child));
  return Node(size, std::move(kids));
}

// A bar shows only on an axis whose content overflows. When both bars show, each rail is shortened
// by the rail width plus two margins so the rails do not overlap in the corner. The rail width is
// the larger of the bar and scroller widths, and the scroller is centred across it.
Scrollable::Geometry Scrollable::geometry(const Tree& tree, Layout layout) const {
  const auto& st = tree.state_as<ScrollState>();
  Geometry g;
  g.bounds = layout.bounds();
  g.content = layout.child(0).node().size();
  bool vertical = direction_ != ScrollDirection::Horizontal;
  bool horizontal = direction_ != ScrollDirection::Vertical;
  g.max_x = horizontal ? std::max(g.content.width - g.bounds.width, 0.f) : 0.f;
  g.max_y = vertical ? std::max(g.content.height - g.bounds.height, 0.f) : 0.f;
  g.x = clamp_offset(st.x, g.max_x);
  g.y = clamp_offset(st.y, g.max_y);
  g.v = g.max_y > 0;
  g.h = g.max_x > 0;
  const float bw = sanitize_extent(bar_.width), sw = sanitize_extent(bar_.scroller_width);
  const float m = sanitize_extent(bar_.margin);
  const float rail_w = std::max(bw, sw);
  const Rect& b = g.bounds;
  if (g.v) {
    float len = b.height - (g.h ? rail_w + 2 * m : 0);
    g.v_rail = {b.right() - m - rail_w, b.y, rail_w, std::max(len, 0.f)};
    // The scroller length is the visible fraction of the rail, but at least 16 px, or the whole
    // rail if that is shorter. Example: bounds height 200, content 800, no horizontal bar: len =
    // 200 and sh = 50. With y = 300 of max_y = 600, the scroller starts 150 * 0.5 = 75 px down the
    // rail.
    float sh = std::max(len * b.height / std::max(g.content.height, 1.f), std::min(len, 16.f));
    float sy = b.y + (len - sh) * (g.max_y > 0 ? g.y / g.max_y : 0);
    g.v_scroller = {g.v_rail.x + (rail_w - sw) / 2, sy, sw, sh};
  }
  if (g.h) {
    float len = b.width - (g.v ? rail_w + 2 * m : 0);
    g.h_rail = {b.x, b.bottom() - m - rail_w, std::max(len, 0.f), rail_w};
    float swid = std::max(len * b.width / std::max(g.content.width, 1.f), std::min(len, 16.f));
    float sx = b.x + (len - swid) * (g.max_x > 0 ? g.x / g.max_x : 0);
    g.h_scroller = {sx, g.h_rail.y + (rail_w - sw) / 2, swid, sw};
  }
  return g;
}

// relative is each offset as a fraction of its range, and 0 on an axis that cannot scroll.
// content_bounds keeps the origin of the bounds but takes the size of the content.
Viewport Scrollable::viewport(const Tree& tree, Layout layout) const {
  Geometry g = geometry(tree, layout);
  Viewport v;
  v.absolute = {g.x, g.y};
  v.relative = {g.max_x > 0 ? g.x / g.max_x : 0.f, g.max_y > 0 ? g.y / g.max_y : 0.f};
  v.bounds = g.bounds;
  v.content_bounds = {g.bounds.x, g.bounds.y, g.content.width, g.content.height};
  return v;
}

// Because it publishes only on change, calling it at the end of every event sends at most one
// message per distinct viewport.
void Scrollable::notify(Tree& tree, Layout layout, Shell& shell) const {
  if (!on_scroll_) return;
  auto& st = tree.state_as<ScrollState>();
  Viewport v = viewport(tree, layout);
  if (st.notified && *st.notified == v) return;
  st.notified = v;
  shell.publish(on_scroll_(v));
}

void Scrollable::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                      const Rect& viewport) const {
  Geometry g = geometry(tree, layout);
  const auto& st = tree.state_as<ScrollState>();
  // Status precedence is Dragged, then Hovered (the pointer is anywhere in the bounds), then
  // Active. The disabled flags mark the axes without overflow.
  bool over_v = g.v && cursor.is_over(g.v_rail), over_h = g.h && cursor.is_over(g.h_rail);
  ScrollableStatus status;
  if (st.dragging != Bar::None) {
    status.kind = ScrollableStatusKind::Dragged;
    status.vertical = st.dragging == Bar::Vertical;
    status.horizontal = st.dragging == Bar::Horizontal;
  } else if (cursor.is_over(g.bounds)) {
    status.kind = ScrollableStatusKind::Hovered;
    status.vertical = over_v;
    status.horizontal = over_h;
  }
  status.vertical_disabled = !g.v;
  status.horizontal_disabled = !g.h;
  ScrollableStyle style = style_ ? style_(status) : default_style(status);
  const auto& cs = style.container;
  if (cs.background || cs.border.width > 0 || cs.shadow.visible()) r.fill(g.bounds, cs.background, cs.border, cs.shadow);
  Inherited ci = inh;
  if (cs.text_color) ci.text_color = *cs.text_color;

  Rect vp = viewport.intersection(g.bounds);
  if (vp.width > 0 && vp.height > 0) {
    // The child gets the real cursor only when the pointer is over the content itself, not over a
    // bar, and no drag is running. Otherwise it gets a levitated cursor and shows no hover.
    Cursor inner = (cursor.is_over(g.bounds) && !over_v && !over_h && st.dragging == Bar::None) ? cursor : cursor.levitate();
    r.push_clip(g.bounds);
    content_->draw(tree.children[0], r, ci, layout.child(0).translated({-g.x, -g.y}), inner, vp);
    r.pop_clip();
  }
  auto draw_bar = [&](const Rail& rail, const Rect& rail_rect, const Rect& scroller) {
    if (rail.background || rail.border.width > 0) r.fill(rail_rect, rail.background, rail.border, {});
    r.fill(scroller, rail.scroller.background, rail.scroller.border, {});
  };
  if (g.v) draw_bar(style.vertical_rail, g.v_rail, g.v_scroller);
  if (g.h) draw_bar(style.horizontal_rail, g.h_rail, g.h_scroller);
  // Auto-scroll marker: a 26 px disc at the origin, made round by the large radius. It carries a
  // pair of arrows for each axis that has a bar, plus a centre dot.
  if (st.auto_origin) {
    const auto& a = style.auto_scroll;
    Point o = *st.auto_origin;
    Border border = a.border;
    border.radius = Radius(999);
    r.fill({o.x - 13, o.y - 13, 26, 26}, a.background, border, a.shadow);
    Path arrows;
    if (g.v) {
      arrows.move_to({o.x, o.y - 9}).line_to({o.x + 4, o.y - 4}).line_to({o.x - 4, o.y - 4}).close();
      arrows.move_to({o.x, o.y + 9}).line_to({o.x + 4, o.y + 4}).line_to({o.x - 4, o.y + 4}).close();
    }
    if (g.h) {
      arrows.move_to({o.x - 9, o.y}).line_to({o.x - 4, o.y - 4}).line_to({o.x - 4, o.y + 4}).close();
      arrows.move_to({o.x + 9, o.y}).line_to({o.x + 4, o.y - 4}).line_to({o.x + 4, o.y + 4}).close();
    }
    arrows.circle(o, 1.5f);
    r.path(arrows, a.icon, std::nullopt);
  }
}

Status Scrollable::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                            const Rect& viewport) const {
  Geometry g = geometry(tree, layout);
  auto& st = tree.state_as<ScrollState>();
  bool over_v = g.v && cursor.is_over(g.v_rail), over_h = g.h && cursor.is_over(g.h_rail);
  bool over = cursor.is_over(g.bounds) && cursor.is_over(viewport);
  Rect vp = viewport.intersection(g.bounds);
  auto content_cursor = [&] {
    return (over && !over_v && !over_h && st.dragging == Bar::None) ? cursor : cursor.levitate();
  };
  auto content_layout = [&] {
    Geometry now = geometry(tree, layout);
    return layout.child(0).translated({-now.x, -now.y});
  };
  // Scrolling moved the content under the pointer: let it recompute hover.
  auto rehover = [&] {
    if (cursor.position)
      content_->on_event(tree.children[0], CursorMoved{*cursor.position}, content_layout(), content_cursor(), shell, vp);
    shell.request_redraw();
  };

  // While auto-scroll is running, every event moves the offsets by speed times elapsed time. The
  // time is capped at 0.1 s so that a long gap cannot cause a jump. Example: with the pointer 30
  // px below the origin the speed is 160 px/s, so 16 ms moves the content about 2.56 px.
  if (st.auto_origin) {
    if (auto* m = std::get_if<CursorMoved>(&e)) {
      st.auto_cursor = m->position;
      Vector d = m->position - *st.auto_origin;
      if (std::abs(d.x) > kAutoDeadZone || std::abs(d.y) > kAutoDeadZone) st.auto_moved = true;
    }
    // Auto-scroll stops on any button press, when the pointer leaves, or when the middle button is
    // released after the pointer has left the dead zone.
    bool stop = std::holds_alternative<ButtonPressed>(e) || std::holds_alternative<CursorLeft>(e) ||
                (std::holds_alternative<ButtonReleased>(e) && std::get<ButtonReleased>(e).button == MouseButton::Middle &&
                 st.auto_moved);
    float dt = std::chrono::duration<float>(shell.now() - st.auto_last).count();
    if (dt > 0) {
      dt = std::min(dt, 0.1f);
      Vector d = st.auto_cursor - *st.auto_origin;
      st.x = clamp_offset(g.x + auto_velocity(d.x) * dt, g.max_x);
      st.y = clamp_offset(g.y + auto_velocity(d.y) * dt, g.max_y);
      st.auto_last = shell.now();
    }
    if (stop) st.auto_origin.reset();
    else shell.request_redraw_at(shell.now() + kAutoFrame);
    shell.request_redraw();
    notify(tree, layout, shell);
    // Mouse events are captured here, so they reach neither the child nor the handling below;
    // other events fall through.
    bool mouse = std::holds_alternative<ButtonPressed>(e) || std::holds_alternative<ButtonReleased>(e) ||
                 std::holds_alternative<CursorMoved>(e) || std::holds_alternative<WheelScrolled>(e);
    if (mouse) return Status::Captured;
  }

  // The child sees the event first, except during a bar drag. If the child captures it, the
  // viewport is still reported.
  if (st.dragging == Bar::None) {
    Status s = content_->on_event(tree.children[0], e, content_layout(), content_cursor(), shell, vp);
    if (s == Status::Captured) {
      notify(tree, layout, shell);
      return s;
    }
  }

  Status result = Status::Ignored;
  // Line units are scaled by kWheelLine, so 2 lines gives 120 px. A horizontal-only scrollable
  // turns a vertical-only wheel into horizontal movement. The event is captured only if some axis
  // with a non-zero delta can actually scroll, so otherwise it stays Ignored.
  if (auto* w = std::get_if<WheelScrolled>(&e); w && over) {
    float unit = w->unit == WheelScrolled::Unit::Lines ? kWheelLine : 1.f;
    float dx = w->x * unit, dy = w->y * unit;
    if (direction_ == ScrollDirection::Horizontal && dx == 0) std::swap(dx, dy);
    bool can = (dy != 0 && g.max_y > 0) || (dx != 0 && g.max_x > 0);
    if (can) {
      st.x = clamp_offset(g.x + dx, g.max_x);
      st.y = clamp_offset(g.y + dy, g.max_y);
      rehover();
      result = Status::Captured;
    }
  } else if (auto* mp = std::get_if<ButtonPressed>(&e); mp && mp->button == MouseButton::Middle && over && (g.v || g.h) &&
                                                         !st.auto_origin) {
    st.auto_origin = *cursor.position;
    st.auto_cursor = *cursor.position;
    st.auto_last = shell.now();
    st.auto_moved = false;
    shell.request_redraw_at(shell.now() + kAutoFrame);
    shell.request_redraw();
    result = Status::Captured;
  } else if (auto* p = std::get_if<ButtonPressed>(&e); p && p->button == MouseButton::Left && (over_v || over_h)) {
    Point c = *cursor.position;
    if (over_v) {
      st.dragging = Bar::Vertical;
      st.grab = g.v_scroller.contains(c) ? c.y - g.v_scroller.y : g.v_scroller.height / 2;
    } else {
      st.dragging = Bar::Horizontal;
      st.grab = g.h_scroller.contains(c) ? c.x - g.h_scroller.x : g.h_scroller.width / 2;
    }
    result = Status::Captured;
  }
  // The pointer minus grab, measured from the rail start and divided by the free room, gives a
  // fraction of the max offset. Example: rail 200, scroller 50, so room is 150. With the pointer
  // 100 px down the rail and grab 25, f = 0.5, so y = max_y / 2.
  if (st.dragging != Bar::None) {
    if (auto* m = std::get_if<CursorMoved>(&e); m || std::holds_alternative<ButtonPressed>(e)) {
      Point c = m ? m->position : *cursor.position;
      if (st.dragging == Bar::Vertical) {
        float room = g.v_rail.height - g.v_scroller.height;
        float f = room > 0 ? (c.y - st.grab - g.v_rail.y) / room : 0;
        st.y = clamp_offset(f * g.max_y, g.max_y);
      } else {
        float room = g.h_rail.width - g.h_scroller.width;
        float f = room > 0 ? (c.x - st.grab - g.h_rail.x) / room : 0;
        st.x = clamp_offset(f * g.max_x, g.max_x);
      }
      shell.request_redraw();
      result = Status::Captured;
    } else if (auto* rl = std::get_if<ButtonReleased>(&e); rl && rl->button == MouseButton::Left) {
      st.dragging = Bar::None;
      rehover();
      result = Status::Captured;
    }
  }
  notify(tree, layout, shell);
  return result;
}

// During a drag or auto-scroll the result is Idle wherever the pointer is, and it is also Idle
// over a rail. Otherwise the child decides, using its translated layout.
Interaction Scrollable::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor,
                                          const Rect& viewport) const {
  Geometry g = geometry(tree, layout);
  const auto& st = tree.state_as<ScrollState>();
  if (st.dragging != Bar::None || st.auto_origin) return Interaction::Idle;
  if (!cursor.is_over(g.bounds)) return Interaction::None;
  if ((g.v && cursor.is_over(g.v_rail)) || (g.h && cursor.is_over(g.h_rail))) return Interaction::Idle;
  return content_->mouse_interaction(tree.children[0], layout.child(0).translated({-g.x, -g.y}), cursor,
                                     viewport.intersection(g.bounds));
}

// The child is operated on first, so operations reach widgets nested inside. Only a scrollable
// whose non-empty id matches then reacts. ScrollTo stores absolute offsets that are bounded only
// below, since reads clamp them. SnapTo takes fractions clamped to [0, 1] times the current max,
// so y = 0.5 with max_y 600 gives 300. ScrollBy adds finite deltas to the clamped offsets.
void Scrollable::operate(Tree& tree, Layout layout, const Operation& op) const {
  Geometry g = geometry(tree, layout);
  content_->operate(tree.children[0], layout.child(0).translated({-g.x, -g.y}), op);
  if (id_.empty()) return;
  auto& st = tree.state_as<ScrollState>();
  if (auto* t = std::get_if<ScrollTo>(&op); t && t->id == id_) {
    if (t->x) st.x = std::isfinite(*t->x) ? std::max(*t->x, 0.f) : 0.f;
    if (t->y) st.y = std::isfinite(*t->y) ? std::max(*t->y, 0.f) : 0.f;
  } else if (auto* s = std::get_if<SnapTo>(&op); s && s->id == id_) {
    if (s->x) st.x = clamp_offset(*s->x, 1.f) * g.max_x;
    if (s->y) st.y = clamp_offset(*s->y, 1.f) * g.max_y;
  } else if (auto* b = std::get_if<ScrollBy>(&op); b && b->id == id_) {
    st.x = clamp_offset(g.x + (std::isfinite(b->x) ? b->x : 0.f), g.max_x);
    st.y = clamp_offset(g.y + (std::isfinite(b->y) ? b->y : 0.f), g.max_y);
  }
}

void Scrollable::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  Geometry g = geometry(tree, layout);
  OverlayContext inner = ctx;
  // Overlays from the child see a levitated cursor when the pointer is outside the scrollable's
  // bounds.
  if (!ctx.cursor.is_over(g.bounds)) inner.cursor = ctx.cursor.levitate();
  content_->overlays(tree.children[0], layout.child(0).translated({-g.x, -g.y}), inner, out);
}

}  // namespace ui
