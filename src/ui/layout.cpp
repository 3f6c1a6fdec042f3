/*
 * Lays out, draws and routes input through the layout widgets. Flex, Container, Stack and Grid
 * keep three lists in step: their children, tree.children and the child Nodes their layout
 * returns. So child i pairs tree.children[i] with layout.child(i) in every hook. Flex lays out
 * non-fill children first, then splits the leftover main-axis room among fill children, then lays
 * out cross-fill children again. Container and Stack take their size from one child, and Grid
 * derives its column count from the width. Responsive keeps an element and tree built during
 * layout in its own state, so its other hooks depend on layout having run.
 */
#include "ui/layout.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Only a Shrink parent changes. It becomes Fill once any child fills on that axis, so a row
// holding a Fill child reports Fill width itself. Fixed or already-Fill lengths stay as they are.
Length enclose(Length self, Length child) { return (self.is_shrink() && child.is_fill()) ? Fill : self; }

// room is the space the child leaves over on that axis. With room 40, Start gives 0, Center gives
// 20 and End gives 40. A child larger than its slot gives negative room, so Center and End shift
// it back past the start.
float align_offset(Alignment a, float room) {
  switch (a) {
    case Alignment::Start: return 0;
    case Alignment::Center: return room / 2;
    case Alignment::End: return room;
  }
  // Reached only when the Alignment holds a value outside the three listed.
  return 0;
}

// A child of zero width counts as visible whatever its position, so it is still drawn.
bool visible(const Rect& child, const Rect& viewport) { return child.intersects(viewport) || child.width == 0; }

}  // namespace

// ---- Flex ------------------------------------------------------------------------------

Flex::Flex(Axis axis, std::vector<Element> children) : axis_(axis), children_(std::move(children)) {
  // Folds every child's lengths in, so one filling child is enough to make a Shrink flex fill on
  // that axis.
  for (const auto& c : children_) {
    width_ = enclose(width_, c->width());
    height_ = enclose(height_, c->height());
  }
}

Node Flex::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  const bool h = axis_ == Axis::Horizontal;
  // Own lengths and caps narrow the parent's limits first. Padding is then removed to get what the
  // children may use.
  Limits lim = limits.max_width(max_width_).max_height(max_height_).width(width_).height(height_);
  Limits inner = lim.shrink(padding_);
  auto main_of = [&](Size s) { return h ? s.width : s.height; };
  auto cross_of = [&](Size s) { return h ? s.height : s.width; };
  // Takes main and cross values and returns them in width/height order for the axis, so the code
  // below never branches on direction.
  auto make_limits = [&](float main_min, float main_max, float cross_min, float cross_max) {
    return h ? Limits({main_min, cross_min}, {main_max, cross_max}) : Limits({cross_min, main_min}, {cross_max, main_max});
  };
  const float max_main = main_of(inner.max);
  const float max_cross = cross_of(inner.max);
  const Length own_cross = h ? height_ : width_;
  const std::size_t n = children_.size();
  const float spacing = sanitize_extent(spacing_);
  // n children have n-1 gaps: 3 children with spacing 8 use 16 units of gaps.
  const float total_spacing = n > 1 ? spacing * float(n - 1) : 0.f;
  // Main-axis room left for the children themselves, never below 0.
  const float available = std::max(max_main - total_spacing, 0.f);

  std::vector<Node> nodes(n);
  float used = 0, cross = 0, cross_fill_max = 0;
  unsigned total_fill = 0;
  auto child_main = [&](const Element& c) { return h ? c->width() : c->height(); };
  auto child_cross = [&](const Element& c) { return h ? c->height() : c->width(); };
  // When this flex shrinks on the cross axis, children that fill it are kept out of the measured
  // cross size. Otherwise they would stretch the flex to their own size. They only set the size
  // when no other child gives one.
  auto note_cross = [&](const Element& c, const Node& nd) {
    if (own_cross.is_shrink() && child_cross(c).is_fill()) cross_fill_max = std::max(cross_fill_max, cross_of(nd.size()));
    else cross = std::max(cross, cross_of(nd.size()));
  };

  // First pass, in child order: each non-fill child gets whatever main room the earlier ones left,
  // so a wide early child can squeeze later ones to 0. Fill children are only counted here. If the
  // room is unbounded they are laid out in this pass like the others, since there is nothing to
  // share out.
  for (std::size_t i = 0; i < n; ++i) {
    const Element& c = children_[i];
    if (unsigned f = child_main(c).fill_factor(); f > 0 && available < kInfinity) {
      total_fill += f;
      continue;
    }
    nodes[i] = c->layout(tree.children[i], ctx, make_limits(0, std::max(available - used, 0.f), 0, max_cross));
    used += main_of(nodes[i].size());
    note_cross(c, nodes[i]);
  }
  // Second pass: the room left is split by fill factor, and each share is both minimum and
  // maximum. With 300 left and factors 1 and 2, the children get exactly 100 and 200.
  if (total_fill > 0) {
    const float remaining = std::max(available - used, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
      const Element& c = children_[i];
      unsigned f = child_main(c).fill_factor();
      if (f == 0) continue;
      float share = remaining * float(f) / float(total_fill);
      nodes[i] = c->layout(tree.children[i], ctx, make_limits(share, share, 0, max_cross));
      used += main_of(nodes[i].size());
      note_cross(c, nodes[i]);
    }
  }
  // Every child fills the cross axis, so the largest of those sizes is used instead of 0.
  if (cross == 0) cross = cross_fill_max;
  // A Shrink flex takes its children's cross size, capped by the inner maximum. Any other length
  // is resolved by Limits::resolve_axis against that content size and the inner bounds.
  float cross_size = own_cross.is_shrink() ? std::min(cross, max_cross)
                                           : Limits::resolve_axis(own_cross, cross, cross_of(inner.min), max_cross);
  // Children that fill the cross axis take the row's (column's) cross size.
  for (std::size_t i = 0; i < n; ++i) {
    const Element& c = children_[i];
    // Only cross-fill children whose size differs are laid out again. Their main size is kept and
    // their cross size is pinned to the row's or column's.
    if (!child_cross(c).is_fill() || cross_of(nodes[i].size()) == cross_size) continue;
    float m = main_of(nodes[i].size());
    // Both main and cross are exact here, so this layout should not change the main sizes already
    // added into used.
    nodes[i] = c->layout(tree.children[i], ctx, make_limits(m, m, cross_size, cross_size));
  }

  // Children are placed after the leading padding. The main position moves on by each child's size
  // plus spacing. With left padding 10, widths 50 and 30 and spacing 5, the children land at x 10
  // and 65.
  float pos = h ? padding_.left : padding_.top;
  const float cross_start = h ? padding_.top : padding_.left;
  for (std::size_t i = 0; i < n; ++i) {
    float room = cross_size - cross_of(nodes[i].size());
    float cp = cross_start + align_offset(align_, room);
    nodes[i].move_to(h ? Point{pos, cp} : Point{cp, pos});
    pos += main_of(nodes[i].size()) + spacing;
  }
  // The content size is the children's main sizes plus the gaps, with padding added on both axes.
  // Limits::resolve then picks the final size from the flex's own lengths.
  float content_main = used + total_spacing;
  Size intrinsic = h ? Size{content_main + padding_.horizontal(), cross_size + padding_.vertical()}
                     : Size{cross_size + padding_.horizontal(), content_main + padding_.vertical()};
  Size size = lim.resolve(width_, height_, intrinsic);
  return Node(size, std::move(nodes));
}

void Flex::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                const Rect& viewport) const {
  // With clip set, the children are culled against the part of the viewport inside this flex, and
  // the renderer clip pushed here is popped after them. Push and pop must stay paired.
  Rect vp = viewport;
  if (clip_) {
    vp = viewport.intersection(layout.bounds());
    r.push_clip(layout.bounds());
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Layout cl = layout.child(i);
    if (!visible(cl.bounds(), vp)) continue;
    children_[i]->draw(tree.children[i], r, inh, cl, cursor, vp);
  }
  if (clip_) r.pop_clip();
}

Status Flex::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                      const Rect& viewport) const {
  // Every child sees the event, even after an earlier child captured it. The result is Captured if
  // any child captured it.
  Status s = Status::Ignored;
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->on_event(tree.children[i], e, layout.child(i), cursor, shell, viewport) == Status::Captured)
      s = Status::Captured;
  return s;
}

Interaction Flex::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor, const Rect& vp) const {
  // Goes in child order. The first child under the pointer that reports an interaction decides;
  // children that report None let the search go on.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Layout cl = layout.child(i);
    if (!cursor.is_over(cl.bounds())) continue;
    Interaction it = children_[i]->mouse_interaction(tree.children[i], cl, cursor, vp);
    if (it != Interaction::None) return it;
  }
  return Interaction::None;
}

void Flex::operate(Tree& tree, Layout layout, const Operation& op) const {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->operate(tree.children[i], layout.child(i), op);
}

void Flex::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->overlays(tree.children[i], layout.child(i), ctx, out);
}

// ---- Container -------------------------------------------------------------------------

Node layout_padded(const Element& content, Tree& tree, LayoutContext& ctx, const Limits& limits, Length width,
                   Length height, const Padding& padding, Alignment ax, Alignment ay, float max_w, float max_h) {
  Limits lim = limits.max_width(max_w).max_height(max_h).width(width).height(height);
  // The child is offered the padded-in limits, loosened by loose(). The container's size then
  // comes from the child plus padding.
  Node child = content->layout(tree, ctx, lim.shrink(padding).loose());
  Size cs = child.size();
  Size size = lim.resolve(width, height, {cs.width + padding.horizontal(), cs.height + padding.vertical()});
  // The leftover space is handed to align_offset. With width 200, padding 10+10 and a 100-wide
  // child, room is 80, so a centred child sits at x = 10 + 40 = 50.
  float room_x = size.width - padding.horizontal() - cs.width;
  float room_y = size.height - padding.vertical() - cs.height;
  child.move_to({padding.left + align_offset(ax, room_x), padding.top + align_offset(ay, room_y)});
  std::vector<Node> kids;
  kids.push_back(std::move(child));
  return Node(size, std::move(kids));
}

Container::Container(Element content) : content_(std::move(content)) {
  // Starts from Shrink and becomes Fill if the content fills. Setters called later can override
  // this.
  width_ = enclose(Shrink, content_->width());
  height_ = enclose(Shrink, content_->height());
}

Node Container::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  // The content's subtree is always tree.children[0], matching the one-element children() span.
  return layout_padded(content_, tree.children[0], ctx, limits, width_, height_, padding_, align_x_, align_y_,
                       max_width_, max_height_);
}

void Container::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                     const Rect& viewport) const {
  Rect b = layout.bounds();
  // Nothing is filled unless there is a background, a border of non-zero width or a visible
  // shadow.
  if (style_.background || style_.border.width > 0 || style_.shadow.visible())
    r.fill(b, style_.background, style_.border, style_.shadow);
  Inherited child_inh = inh;
  // A style text colour replaces the inherited one for the whole content subtree.
  if (style_.text_color) child_inh.text_color = *style_.text_color;
  Rect vp = viewport;
  if (clip_) {
    vp = viewport.intersection(b);
    // When the clipped region is empty, the method returns before pushing a clip, so there is
    // nothing to pop and the content is not drawn.
    if (vp.width <= 0 || vp.height <= 0) return;
    r.push_clip(b, style_.border.radius);
  }
  Layout cl = layout.child(0);
  if (visible(cl.bounds(), vp)) content_->draw(tree.children[0], r, child_inh, cl, cursor, vp);
  if (clip_) r.pop_clip();
}

Status Container::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                           const Rect& viewport) const {
  Cursor c = cursor;
  // While clipped, a pointer outside the container's bounds reaches the content only in its
  // levitated form. Parts cut off by the clip then react to it differently.
  if (clip_ && !cursor.is_over(layout.bounds())) c = cursor.levitate();
  return content_->on_event(tree.children[0], e, layout.child(0), c, shell, viewport);
}

Interaction Container::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor,
                                         const Rect& vp) const {
  // A clipped container reports no interaction for a pointer outside its bounds, even if its
  // content overflows.
  if (clip_ && !cursor.is_over(layout.bounds())) return Interaction::None;
  return content_->mouse_interaction(tree.children[0], layout.child(0), cursor, vp);
}

void Container::operate(Tree& tree, Layout layout, const Operation& op) const {
  content_->operate(tree.children[0], layout.child(0), op);
}

void Container::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  content_->overlays(tree.children[0], layout.child(0), ctx, out);
}

// ---- Stack -----------------------------------------------------------------------------

Stack::Stack(std::vector<Element> layers) : layers_(std::move(layers)) {
  for (const auto& c : layers_) {
    width_ = enclose(width_, c->width());
    height_ = enclose(height_, c->height());
  }
}

Node Stack::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  Limits lim = limits.width(width_).height(height_);
  // With no layers, the stack still resolves a size from its own lengths, using a zero content
  // size, and has no child nodes.
  if (layers_.empty()) return Node(lim.resolve(width_, height_, {0, 0}));
  std::vector<Node> nodes;
  nodes.reserve(layers_.size());
  nodes.push_back(layers_[0]->layout(tree.children[0], ctx, lim));
  // The first layer alone sets the size. Each later layer is offered anything from 0 up to that
  // size, so it cannot enlarge the stack.
  Size size = lim.resolve(width_, height_, nodes[0].size());
  Limits layer_limits({0, 0}, size);
  for (std::size_t i = 1; i < layers_.size(); ++i)
    nodes.push_back(layers_[i]->layout(tree.children[i], ctx, layer_limits));
  return Node(size, std::move(nodes));
}

void Stack::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                 const Rect& viewport) const {
  // Layers under the topmost one the pointer interacts with see no pointer (no hover).
  std::size_t top_interactive = 0;
  bool found = false;
  // Searches from the top for the highest layer the pointer interacts with. Layers below it are
  // drawn with a levitated cursor, so only the top one shows hover. Without a pointer position
  // every layer gets the cursor as given.
  if (cursor.position) {
    for (std::size_t i = layers_.size(); i-- > 0;) {
      if (layers_[i]->mouse_interaction(tree.children[i], layout.child(i), cursor, viewport) != Interaction::None) {
        top_interactive = i;
        found = true;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    Layout cl = layout.child(i);
    if (!visible(cl.bounds(), viewport)) continue;
    Cursor c = (found && i < top_interactive) ? cursor.levitate() : cursor;
    layers_[i]->draw(tree.children[i], r, inh, cl, c, viewport);
  }
}

Status Stack::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                       const Rect& viewport) const {
  Cursor c = cursor;
  // Goes from the top layer down, and the first layer that captures ends the walk. Once a layer
  // reports a pointer interaction, all layers below it get the levitated cursor. That check runs
  // after the layer has handled the event itself.
  for (std::size_t i = layers_.size(); i-- > 0;) {
    Layout cl = layout.child(i);
    if (layers_[i]->on_event(tree.children[i], e, cl, c, shell, viewport) == Status::Captured)
      return Status::Captured;
    if (c.position && layers_[i]->mouse_interaction(tree.children[i], cl, c, viewport) != Interaction::None)
      c = c.levitate();
  }
  return Status::Ignored;
}

Interaction Stack::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor, const Rect& vp) const {
  // The topmost layer with an interaction wins, whatever lies beneath it.
  for (std::size_t i = layers_.size(); i-- > 0;) {
    Interaction it = layers_[i]->mouse_interaction(tree.children[i], layout.child(i), cursor, vp);
    if (it != Interaction::None) return it;
  }
  return Interaction::None;
}

void Stack::operate(Tree& tree, Layout layout, const Operation& op) const {
  for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i]->operate(tree.children[i], layout.child(i), op);
}

void Stack::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i]->overlays(tree.children[i], layout.child(i), ctx, out);
}

// ---- Space -----------------------------------------------------------------------------

Node Space::layout(Tree&, LayoutContext&, const Limits& limits) const {
  // Space has no content, so its size comes only from its own lengths against a zero intrinsic
  // size.
  return Node(limits.width(width_).height(height_).resolve(width_, height_, {0, 0}));
}

// ---- Grid ------------------------------------------------------------------------------

int Grid::columns_for(float width, float max_column_width, float spacing) {
  // One step is one column plus its gap. A non-positive step, or a width that is zero, negative or
  // infinite, falls back to 1 column.
  float step = sanitize_extent(max_column_width) + sanitize_extent(spacing);
  if (!(step > 0) || !(width > 0) || !std::isfinite(width)) return 1;
  // The extra spacing makes room for one more gap than columns. Width 500, column width 200 and
  // spacing 10 give ceil(510 / 210) = 3 columns. The result is capped at 100000.
  float c = std::ceil((width + sanitize_extent(spacing)) / step);
  return c < 1 ? 1 : int(std::min(c, 100000.f));
}

Node Grid::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  Limits lim = limits.width(width_);
  float avail = lim.max.width;
  const std::size_t n = cells_.size();
  const float s = sanitize_extent(spacing_);
  // An unbounded width is replaced by n columns at full width plus spacing, counting at least one
  // cell. This keeps the column maths finite.
  if (!std::isfinite(avail)) avail = float(std::max<std::size_t>(n, 1)) * (sanitize_extent(max_column_width_) + s);
  const int cols = columns_for(avail, max_column_width_, s);
  // The width left after the gaps is split evenly, at least 1 each. In the example above, (500 -
  // 2*10) / 3 = 160.
  const float cell_w = std::max((avail - float(cols - 1) * s) / float(cols), 1.f);
  // An infinite or NaN aspect means square cells. Height is width times aspect.
  const float cell_h = cell_w * (std::isfinite(aspect_) ? sanitize_extent(aspect_) : 1.f);
  std::vector<Node> nodes;
  nodes.reserve(n);
  Limits cell = Limits::exactly({cell_w, cell_h});
  for (std::size_t i = 0; i < n; ++i) {
    Node nd = cells_[i]->layout(tree.children[i], ctx, cell);
    // Cells go in row-major order: with 3 columns, cell 4 lands in row 1, column 1.
    std::size_t r = i / std::size_t(cols), c = i % std::size_t(cols);
    nd.move_to({float(c) * (cell_w + s), float(r) * (cell_h + s)});
    nodes.push_back(std::move(nd));
  }
  // The row count rounds up: 7 cells in 3 columns need 3 rows.
  std::size_t rows = (n + std::size_t(cols) - 1) / std::size_t(cols);
  float height = rows ? float(rows) * cell_h + float(rows - 1) * s : 0.f;
  // The width spans only the columns in use. 2 cells in 3 columns of 160 with spacing 10 give 330.
  float width = n ? float(std::min<std::size_t>(n, std::size_t(cols))) * (cell_w + s) - s : 0.f;
  // Height is always taken from the rows, since the grid reports Shrink height.
  Size size = lim.resolve(width_, Shrink, {width, height});
  return Node(size, std::move(nodes));
}

void Grid::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                const Rect& viewport) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Layout cl = layout.child(i);
    // Cells are culled with intersects alone, without the zero-width exception used by the other
    // widgets.
    if (!cl.bounds().intersects(viewport)) continue;
    cells_[i]->draw(tree.children[i], r, inh, cl, cursor, viewport);
  }
}

Status Grid::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                      const Rect& viewport) const {
  Status s = Status::Ignored;
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i]->on_event(tree.children[i], e, layout.child(i), cursor, shell, viewport) == Status::Captured)
      s = Status::Captured;
  return s;
}

Interaction Grid::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor, const Rect& vp) const {
  // The first cell under the pointer decides, even when it reports None. Later cells are never
  // asked.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Layout cl = layout.child(i);
    if (!cursor.is_over(cl.bounds())) continue;
    return cells_[i]->mouse_interaction(tree.children[i], cl, cursor, vp);
  }
  return Interaction::None;
}

void Grid::operate(Tree& tree, Layout layout, const Operation& op) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i]->operate(tree.children[i], layout.child(i), op);
}

void Grid::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i]->overlays(tree.children[i], layout.child(i), ctx, out);
}

Grid::Grid(std::vector<Element> cells) : cells_(std::move(cells)) {}

// ---- Responsive ------------------------------------------------------------------------

namespace {
// Holds the element built for the last offered size and a tree that only this widget reconciles.
// That tree lives outside the outer tree's children.
struct ResponsiveState {
  Element content;
  Tree tree;
  bool built = false;
};
}  // namespace

// Starts unbuilt. Because diff does nothing, this state lasts across rebuilds of the outer tree.
std::any Responsive::make_state() const { return ResponsiveState{}; }

Node Responsive::layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const {
  auto& st = tree.state_as<ResponsiveState>();
  Limits lim = limits.width(width_).height(height_);
  // The size is resolved without content first. On an unbounded axis it drops to the minimum, and
  // the child is offered infinity there instead.
  Size size = lim.resolve(width_, height_, {0, 0});
  if (!std::isfinite(lim.max.width)) size.width = lim.min.width;
  if (!std::isfinite(lim.max.height)) size.height = lim.min.height;
  Size offer{std::isfinite(lim.max.width) ? size.width : kInfinity,
             std::isfinite(lim.max.height) ? size.height : kInfinity};
  // build_ runs on every layout. The new element is matched against the previous one via
  // reconcile, which is meant to keep the inner widgets' state.
  st.content = build_ ? build_(offer) : Element();
  if (!st.built) {
    st.tree = make_tree(st.content);
    st.built = true;
  } else {
    reconcile(st.tree, st.content);
  }
  // The built content may use anything from zero up to the offer. Its size then feeds the final
  // resolve, so Shrink lengths follow the content.
  Node child = st.content->layout(st.tree, ctx, Limits({0, 0}, offer));
  Size final_size = lim.resolve(width_, height_, child.size());
  std::vector<Node> kids;
  kids.push_back(std::move(child));
  return Node(final_size, std::move(kids));
}

void Responsive::draw(const Tree& tree, Renderer& r, const Inherited& inh, Layout layout, const Cursor& cursor,
                      const Rect& viewport) const {
  const auto& st = tree.state_as<ResponsiveState>();
  // A layout with no child node means layout produced no content for it, so there is nothing to
  // forward. The same guard appears in every hook below.
  if (layout.child_count() == 0) return;
  st.content->draw(st.tree, r, inh, layout.child(0), cursor, viewport);
}

Status Responsive::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                            const Rect& viewport) const {
  auto& st = tree.state_as<ResponsiveState>();
  if (layout.child_count() == 0) return Status::Ignored;
  return st.content->on_event(st.tree, e, layout.child(0), cursor, shell, viewport);
}

Interaction Responsive::mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor,
                                          const Rect& vp) const {
  const auto& st = tree.state_as<ResponsiveState>();
  if (layout.child_count() == 0) return Interaction::None;
  return st.content->mouse_interaction(st.tree, layout.child(0), cursor, vp);
}

void Responsive::operate(Tree& tree, Layout layout, const Operation& op) const {
  auto& st = tree.state_as<ResponsiveState>();
  if (layout.child_count() == 0) return;
  st.content->operate(st.tree, layout.child(0), op);
}

void Responsive::overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const {
  auto& st = tree.state_as<ResponsiveState>();
  if (layout.child_count() == 0) return;
  st.content->overlays(st.tree, layout.child(0), ctx, out);
}

}  // namespace ui
