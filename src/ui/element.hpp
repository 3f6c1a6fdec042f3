#pragma once
// The core of the toolkit: widgets build an Element tree every view; their state lives
// in a Tree kept across rebuilds (matched by id among siblings, else by position and
// kind); layout produces a Node tree of bounds relative to the parent.
#include <any>
#include <chrono>
#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/event.hpp"
#include "ui/geometry.hpp"
#include "ui/length.hpp"
#include "ui/message.hpp"
#include "ui/operation.hpp"
#include "ui/renderer.hpp"

namespace ui {

class Widget;
using Clock = std::chrono::steady_clock;
using Tag = const void*;

// Copyable handle to an immutable widget. A default Element is an empty element of zero size.
class Element {
 public:
  Element();
  template <class W>
    requires std::derived_from<std::remove_cvref_t<W>, Widget>
  Element(W&& w)  // NOLINT: implicit so builders read naturally
      : w_(std::make_shared<std::remove_cvref_t<W>>(std::forward<W>(w))) {}
  explicit Element(std::shared_ptr<const Widget> w);

  const Widget& widget() const { return *w_; }
  const Widget* operator->() const { return w_.get(); }

 private:
  std::shared_ptr<const Widget> w_;
};

// Widget state kept across rebuilds.
struct Tree {
  Tag tag = nullptr;
  std::string key;  // the widget's id, when it has one
  std::any state;
  std::vector<Tree> children;

  template <class S>
  S& state_as() { return *std::any_cast<S>(&state); }
  template <class S>
  const S& state_as() const { return *std::any_cast<S>(&state); }
};

// A fresh tree for an element, and reconciling a kept tree with a new element.
Tree make_tree(const Element& e);
void reconcile(Tree& tree, const Element& e);
void diff_children(Tree& tree, std::span<const Element> children);

// Result of layout: bounds relative to the parent's top-left corner.
struct Node {
  Rect bounds;
  std::vector<Node> children;
  Node() = default;
  explicit Node(Size s) : bounds(0, 0, s.width, s.height) {}
  Node(Size s, std::vector<Node> c) : bounds(0, 0, s.width, s.height), children(std::move(c)) {}
  Node& move_to(Point p) {
    bounds.x = p.x;
    bounds.y = p.y;
    return *this;
  }
  Size size() const { return bounds.size(); }
  // A node exactly the size of its one child, for widgets that only wrap content.
  static Node wrapping(Node child) {
    const Size s = child.size();
    std::vector<Node> kids;
    kids.push_back(std::move(child));
    return Node(s, std::move(kids));
  }
};

// A node seen in window coordinates.
class Layout {
 public:
  explicit Layout(const Node& n, Vector offset = {}) : n_(&n), offset_(offset) {}
  Rect bounds() const { return n_->bounds.translated(offset_); }
  std::size_t child_count() const { return n_->children.size(); }
  Layout child(std::size_t i) const { return Layout(n_->children[i], offset_ + Vector{n_->bounds.x, n_->bounds.y}); }
  Layout translated(Vector v) const { return Layout(*n_, offset_ + v); }
  const Node& node() const { return *n_; }

 private:
  const Node* n_;
  Vector offset_;
};

// The pointer as a widget sees it: absent when it is outside the window or over a layer above.
struct Cursor {
  std::optional<Point> position;
  bool is_over(const Rect& r) const { return position && r.contains(*position); }
  std::optional<Point> position_in(const Rect& r) const {
    if (!is_over(r)) return std::nullopt;
    return Point{position->x - r.x, position->y - r.y};
  }
  Cursor levitate() const { return {}; }
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string read() = 0;
  virtual void write(const std::string& text) = 0;
};

// What a widget may ask of its host while handling an event.
class Shell {
 public:
  explicit Shell(Clock::time_point now = Clock::now(), Clipboard* clipboard = nullptr)
      : now_(now), clipboard_(clipboard) {}

  void publish(Message m) { messages_.push_back(std::move(m)); }
  void request_redraw() { redraw_ = true; }
  // Redraw no later than t (tooltip delays, caret blinking).
  void request_redraw_at(Clock::time_point t) {
    if (!redraw_at_ || t < *redraw_at_) redraw_at_ = t;
  }
  void invalidate_layout() { relayout_ = true; }
  // An editor with focus asks for the input method, with the caret in window coordinates.
  void request_input_method(const Rect& caret) { ime_caret_ = caret; }

  Clock::time_point now() const { return now_; }
  Clipboard* clipboard() const { return clipboard_; }

  std::vector<Message>& messages() { return messages_; }
  bool redraw_requested() const { return redraw_; }
  std::optional<Clock::time_point> redraw_at() const { return redraw_at_; }
  bool layout_invalidated() const { return relayout_; }
  std::optional<Rect> input_method() const { return ime_caret_; }

 private:
  Clock::time_point now_;
  Clipboard* clipboard_;
  std::vector<Message> messages_;
  bool redraw_ = false;
  bool relayout_ = false;
  std::optional<Clock::time_point> redraw_at_;
  std::optional<Rect> ime_caret_;
};

// Inherited down the draw: the text colour of the nearest styled ancestor and the clock.
struct Inherited {
  Color text_color = Color::from_hex("#EDEDED");
  Clock::time_point now{};
};

struct LayoutContext {
  TextEngine& text;
};

// Something drawn above the whole tree (tooltips): an element placed in window coordinates.
struct OverlayEntry {
  Element content;
  Tree* tree = nullptr;   // the state of `content`, owned by the widget that made the entry
  Rect anchor;            // what it points at
  Point position;         // top-left, set by the widget that made it after laying it out
  Node node;
};
struct OverlayContext {
  LayoutContext& layout;
  Size window;
  Clock::time_point now;
  Cursor cursor;
};

class Widget {
 public:
  virtual ~Widget() = default;

  virtual Length width() const { return Shrink; }
  virtual Length height() const { return Shrink; }

  // Kind of state kept: the same tag at the same place keeps the state.
  virtual Tag tag() const { return &typeid(*this); }
  virtual std::any make_state() const { return {}; }
  virtual std::span<const Element> children() const { return {}; }
  // Widget id: its state follows it among its siblings; operations address it.
  virtual std::string_view key() const { return {}; }
  virtual void diff(Tree& tree) const { diff_children(tree, children()); }

  virtual Node layout(Tree& tree, LayoutContext& ctx, const Limits& limits) const = 0;
  virtual void draw(const Tree& tree, Renderer& r, const Inherited& inherited, Layout layout, const Cursor& cursor,
                    const Rect& viewport) const = 0;
  virtual Status on_event(Tree& tree, const Event& event, Layout layout, const Cursor& cursor, Shell& shell,
                          const Rect& viewport) const;
  virtual Interaction mouse_interaction(const Tree& tree, Layout layout, const Cursor& cursor,
                                        const Rect& viewport) const;
  virtual void operate(Tree& tree, Layout layout, const Operation& op) const;
  virtual void overlays(Tree& tree, Layout layout, OverlayContext& ctx, std::vector<OverlayEntry>& out) const;
};

// An empty element of zero size.
Element none();

}  // namespace ui
