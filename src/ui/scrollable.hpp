#pragma once
// A scrolling viewport over one child. Bars float over the content, so the content
// keeps the whole width (and height) of the scrollable.
#include <functional>
#include <string>

#include "ui/builder.hpp"
#include "ui/element.hpp"
#include "ui/style.hpp"
#include "ui/viewport.hpp"

namespace ui {

struct Scrollbar {
  float width = 10;           // the rail
  float scroller_width = 10;  // the thumb
  float margin = 0;           // between the bar and the edge
  Scrollbar& set(float w, float sw, float m) { width = w; scroller_width = sw; margin = m; return *this; }
};

enum class ScrollDirection : std::uint8_t { Vertical, Horizontal, Both };

class Scrollable : public Widget {
 public:
  explicit Scrollable(Element content, ScrollDirection direction = ScrollDirection::Vertical)
      : content_(std::move(content)), direction_(direction) {}
  UI_SETTER(Scrollable, id, std::string, id_)
  UI_SETTER(Scrollable, width, Length, width_)
  UI_SETTER(Scrollable, height, Length, height_)
  UI_SETTER(Scrollable, direction, ScrollDirection, direction_)
  UI_SETTER(Scrollable, scrollbar, Scrollbar, bar_)
  UI_SETTER(Scrollable, on_scroll, std::function<Message(const Viewport&)>, on_scroll_)
  UI_SETTER(Scrollable, style, ScrollableStyleFn, style_)
  // Bar geometry in one call: rail width, scroller width, margin.
  Scrollable& bar(float width, float scroller, float margin) & { bar_.set(width, scroller, margin); return *this; }
  Scrollable&& bar(float width, float scroller, float margin) && {
    bar_.set(width, scroller, margin);
    return std::move(*this);
  }

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  std::string_view key() const override { return id_; }
  std::any make_state() const override;
  std::span<const Element> children() const override { return {&content_, 1}; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

  // The viewport as it is now (offsets clamped to the range).
  Viewport viewport(const Tree& tree, Layout layout) const;

 private:
  struct Geometry;
  Geometry geometry(const Tree& tree, Layout layout) const;
  void notify(Tree& tree, Layout layout, Shell& shell) const;

  Element content_;
  ScrollDirection direction_;
  std::string id_;
  Length width_ = Shrink, height_ = Shrink;
  Scrollbar bar_;
  std::function<Message(const Viewport&)> on_scroll_;
  ScrollableStyleFn style_;
};

inline Scrollable scrollable(Element content) { return Scrollable(std::move(content)); }

// Pixels one wheel line scrolls.
inline constexpr float kWheelLine = 60.f;

}  // namespace ui
