/*
 * Declares the layout widgets and the free functions that build them. Setters made with UI_SETTER
 * and the push overloads are for chaining while a widget is being built. Row and Column are Flex
 * with a fixed axis; Container pads, aligns and styles one child; Stack layers children; Space
 * takes room; Grid tiles cells; Responsive rebuilds its content from the size it is offered. Each
 * widget overrides the Widget hooks, and the span returned by children() gives the order tree
 * children and layout nodes follow. Responsive exposes no children; it keeps its content in its
 * own state.
 */
#pragma once
// Layout widgets: row, column, container, stack, space, fluid grid, responsive.
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "ui/builder.hpp"
#include "ui/element.hpp"
#include "ui/style.hpp"

namespace ui {

// Lines children up along one axis. Fill children share what the others leave, in
// proportion to their portions.
class Flex : public Widget {
 public:
  enum class Axis : std::uint8_t { Horizontal, Vertical };
  // Derives width_ and height_ from the children passed here. Children pushed later are not folded
  // in.
  Flex(Axis axis, std::vector<Element> children);

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  // The order of this span is the order of tree.children and of the child nodes layout returns.
  std::span<const Element> children() const override { return children_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

 protected:
  Axis axis_;
  std::vector<Element> children_;
  // Gap between neighbours on the main axis. It passes through sanitize_extent before use.
  float spacing_ = 0;
  Padding padding_;
  // Start as Shrink; the constructor turns them into Fill when a child fills that axis.
  Length width_ = Shrink, height_ = Shrink;
  // Caps applied to the incoming limits before own lengths and padding.
  float max_width_ = kInfinity, max_height_ = kInfinity;
  Alignment align_ = Alignment::Start;  // cross axis
  // When set, children are culled against this widget's bounds and drawn inside a renderer clip.
  bool clip_ = false;
};

class Row : public Flex {
 public:
  explicit Row(std::vector<Element> children = {}) : Flex(Axis::Horizontal, std::move(children)) {}
  UI_SETTER(Row, spacing, float, spacing_)
  UI_SETTER(Row, padding, Padding, padding_)
  UI_SETTER(Row, width, Length, width_)
  UI_SETTER(Row, height, Length, height_)
  UI_SETTER(Row, max_width, float, max_width_)
  UI_SETTER(Row, max_height, float, max_height_)
  // Vertical alignment of the children (Start = top, End = bottom edges aligned).
  UI_SETTER(Row, align_y, Alignment, align_)
  UI_SETTER(Row, clip, bool, clip_)
  Row& push(Element e) & { children_.push_back(std::move(e)); return *this; }
  // The rvalue overload moves the widget on, so a temporary can be built in one chain such as
  // row().push(a).push(b).
  Row&& push(Element e) && { children_.push_back(std::move(e)); return std::move(*this); }
  using Flex::width;
  using Flex::height;
};

class Column : public Flex {
 public:
  explicit Column(std::vector<Element> children = {}) : Flex(Axis::Vertical, std::move(children)) {}
  UI_SETTER(Column, spacing, float, spacing_)
  UI_SETTER(Column, padding, Padding, padding_)
  UI_SETTER(Column, width, Length, width_)
  UI_SETTER(Column, height, Length, height_)
  UI_SETTER(Column, max_width, float, max_width_)
  UI_SETTER(Column, max_height, float, max_height_)
  // Horizontal alignment of the children.
  UI_SETTER(Column, align_x, Alignment, align_)
  UI_SETTER(Column, clip, bool, clip_)
  Column& push(Element e) & { children_.push_back(std::move(e)); return *this; }
  Column&& push(Element e) && { children_.push_back(std::move(e)); return std::move(*this); }
  using Flex::width;
  using Flex::height;
};

// Builder functions return by value, so setter chains can follow directly.
inline Row row(std::vector<Element> children = {}) { return Row(std::move(children)); }
inline Column column(std::vector<Element> children = {}) { return Column(std::move(children)); }

// One child with padding, size, alignment, clipping and a style (background, border,
// shadow, text colour for its children).
class Container : public Widget {
 public:
  // Takes its lengths from the content: Shrink unless the content fills.
  explicit Container(Element content);

  UI_SETTER(Container, padding, Padding, padding_)
  UI_SETTER(Container, width, Length, width_)
  UI_SETTER(Container, height, Length, height_)
  UI_SETTER(Container, max_width, float, max_width_)
  UI_SETTER(Container, max_height, float, max_height_)
  UI_SETTER(Container, align_x, Alignment, align_x_)
  UI_SETTER(Container, align_y, Alignment, align_y_)
  UI_SETTER(Container, clip, bool, clip_)
  Container& style(ContainerStyle s) & { style_ = std::move(s); return *this; }
  Container&& style(ContainerStyle s) && { style_ = std::move(s); return std::move(*this); }
  // Centres on both axes but leaves the lengths alone. With Shrink lengths there is no room, so
  // this only shows once a size is set.
  Container& center() & { align_x_ = align_y_ = Alignment::Center; return *this; }
  Container&& center() && { align_x_ = align_y_ = Alignment::Center; return std::move(*this); }
  // Sets the width and centres the content horizontally in one call.
  Container& center_x(Length w) & { width_ = w; align_x_ = Alignment::Center; return *this; }
  Container&& center_x(Length w) && { width_ = w; align_x_ = Alignment::Center; return std::move(*this); }
  Container& center_y(Length h) & { height_ = h; align_y_ = Alignment::Center; return *this; }
  Container&& center_y(Length h) && { height_ = h; align_y_ = Alignment::Center; return std::move(*this); }

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  // A one-element span over the content, so the content's tree is children[0].
  std::span<const Element> children() const override { return {&content_, 1}; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

 private:
  Element content_;
  Padding padding_;
  // Set in the constructor from the content's lengths.
  Length width_, height_;
  float max_width_ = kInfinity, max_height_ = kInfinity;
  Alignment align_x_ = Alignment::Start, align_y_ = Alignment::Start;
  bool clip_ = false;
  // Background, border, shadow and an optional text colour for the content.
  ContainerStyle style_;
};

inline Container container(Element content) { return Container(std::move(content)); }

// Lays out content inside limits with padding and alignment: shared by container-like widgets.
Node layout_padded(const Element& content, Tree& tree, LayoutContext& ctx, const Limits& limits, Length width,
                   Length height, const Padding& padding, Alignment ax, Alignment ay, float max_w = kInfinity,
                   float max_h = kInfinity);

// Layers drawn bottom to top; events go top layer first. The first layer sets the size.
class Stack : public Widget {
 public:
  // Derives width_ and height_ from all the layers passed here.
  explicit Stack(std::vector<Element> layers);
  UI_SETTER(Stack, width, Length, width_)
  UI_SETTER(Stack, height, Length, height_)
  Stack& push(Element e) & { layers_.push_back(std::move(e)); return *this; }
  Stack&& push(Element e) && { layers_.push_back(std::move(e)); return std::move(*this); }

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  // Index 0 is the bottom layer. Its size sets the stack's size.
  std::span<const Element> children() const override { return layers_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

 private:
  std::vector<Element> layers_;
  Length width_, height_;
};

inline Stack stack(std::vector<Element> layers) { return Stack(std::move(layers)); }

// Empty room.
class Space : public Widget {
 public:
  // Shrink on both axes, which resolves to the smallest size the limits allow.
  Space(Length w = Shrink, Length h = Shrink) : width_(w), height_(h) {}
  UI_SETTER(Space, width, Length, width_)
  UI_SETTER(Space, height, Length, height_)
  Length width() const override { return width_; }
  Length height() const override { return height_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override {}

 private:
  Length width_, height_;
};

inline Space space(Length w = Shrink, Length h = Shrink) { return Space(w, h); }
// Fills the width and shrinks in height, taking the room its siblings leave in a row.
inline Space horizontal_space() { return Space(Fill, Shrink); }
// Fills the height and shrinks in width, the counterpart for a column.
inline Space vertical_space() { return Space(Shrink, Fill); }

// As many columns as fit at a maximum column width, cells of a fixed aspect ratio
// (height = width * aspect), spacing both ways.
class Grid : public Widget {
 public:
  // Column count, cell sizes and the grid's height are all computed in layout.
  explicit Grid(std::vector<Element> cells);
  UI_SETTER(Grid, max_column_width, float, max_column_width_)
  UI_SETTER(Grid, spacing, float, spacing_)
  UI_SETTER(Grid, aspect, float, aspect_)
  UI_SETTER(Grid, width, Length, width_)

  // Column count and cell width for an available width.
  static int columns_for(float width, float max_column_width, float spacing);

  Length width() const override { return width_; }
  // Height is always Shrink and comes from the number of rows.
  Length height() const override { return Shrink; }
  std::span<const Element> children() const override { return cells_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

 private:
  std::vector<Element> cells_;
  // Upper bound on a column's width; the real width is usually smaller.
  float max_column_width_ = 200;
  float spacing_ = 0;
  // Cell height over cell width; 1 gives square cells.
  float aspect_ = 1;
  // Fill by default, so the grid takes the width it is offered.
  Length width_ = Fill;
};

inline Grid grid(std::vector<Element> cells) { return Grid(std::move(cells)); }

// Content built for the size it is given (Fill both ways unless set).
class Responsive : public Widget {
 public:
  // build_ is called during every layout with the size on offer. Unbounded axes are passed as
  // infinity.
  explicit Responsive(std::function<Element(Size)> build) : build_(std::move(build)) {}
  UI_SETTER(Responsive, width, Length, width_)
  UI_SETTER(Responsive, height, Length, height_)

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  // The state holds the built content and its inner tree.
  std::any make_state() const override;
  // Doing nothing here keeps the state across rebuilds; the inner tree is reconciled in layout
  // instead.
  void diff(Tree&) const override {}
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

 private:
  std::function<Element(Size)> build_;
  // Fill on both axes so the content is built for all the room given.
  Length width_ = Fill, height_ = Fill;
};

// Wraps a build callback that returns content for a given size.
inline Responsive responsive(std::function<Element(Size)> build) { return Responsive(std::move(build)); }

}  // namespace ui
