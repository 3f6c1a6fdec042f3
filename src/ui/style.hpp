#pragma once
// Appearance values. Styles are plain records; a style function maps a widget status
// (and whatever small values it captured) to one of them.
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "ui/color.hpp"
#include "ui/geometry.hpp"

namespace ui {

struct ColorStop {
  float offset = 0;  // 0..1 along the gradient
  Color color;
  friend bool operator==(const ColorStop&, const ColorStop&) = default;
};

// Linear gradient across a box. angle in radians: 0 runs bottom to top, pi runs top to
// bottom, pi/2 left to right (the CSS convention).
struct Gradient {
  float angle = 3.14159265f;
  std::vector<ColorStop> stops;

  static Gradient vertical(std::vector<ColorStop> stops) { return {3.14159265f, std::move(stops)}; }
  Gradient&& add_stop(float offset, Color c) && {
    stops.push_back({offset, c});
    return std::move(*this);
  }
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

using Background = std::variant<Color, Gradient>;

// Corner radii: top-left, top-right, bottom-right, bottom-left.
struct Radius {
  float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
  constexpr Radius() = default;
  constexpr Radius(float all) : top_left(all), top_right(all), bottom_right(all), bottom_left(all) {}
  constexpr Radius(float tl, float tr, float br, float bl)
      : top_left(tl), top_right(tr), bottom_right(br), bottom_left(bl) {}
  constexpr bool is_zero() const { return !(top_left > 0 || top_right > 0 || bottom_right > 0 || bottom_left > 0); }
  friend constexpr bool operator==(const Radius&, const Radius&) = default;
};

struct Border {
  Color color = Color::transparent_black;
  float width = 0;
  Radius radius;
  friend bool operator==(const Border&, const Border&) = default;
};

struct Shadow {
  Color color = Color::transparent_black;
  Vector offset;
  float blur = 0;  // blur radius in px
  bool visible() const { return color.a > 0; }
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct ContainerStyle {
  std::optional<Color> text_color;  // absent: inherited
  std::optional<Background> background;
  Border border;
  Shadow shadow;
};

enum class ButtonStatus { Active, Hovered, Pressed, Disabled };

struct ButtonStyle {
  std::optional<Background> background;
  Color text_color = Color::black;
  Border border;
  Shadow shadow;
};

enum class SvgStatus { Idle, Hovered };
struct SvgStyle {
  std::optional<Color> color;  // absent: the drawing's own colours
};

struct RuleStyle {
  Color color = Color::white.with_alpha(0.1f);
  float radius = 0;
  bool fill = true;  // the whole length
};

struct ProgressBarStyle {
  Background background = Color::white.with_alpha(0.1f);  // the track
  Background bar = Color::white;
  Border border;
};

enum class TextEditorStatusKind { Active, Hovered, Focused, Disabled };
struct TextEditorStatus {
  TextEditorStatusKind kind = TextEditorStatusKind::Active;
  bool is_hovered = false;  // with Focused: whether the pointer is also over it
  friend bool operator==(const TextEditorStatus&, const TextEditorStatus&) = default;
};

struct TextEditorStyle {
  Background background = Color::transparent_black;
  Border border;
  Color placeholder = Color::white.with_alpha(0.4f);
  Color value = Color::white;
  Color selection = Color::white.with_alpha(0.3f);
};

struct Scroller {
  Background background = Color::white.with_alpha(0.14f);
  Border border;
};
struct Rail {
  std::optional<Background> background;
  Border border;
  Scroller scroller;
};
struct AutoScrollStyle {
  Background background = Color::black;
  Border border;
  Shadow shadow;
  Color icon = Color::white;
};
struct ScrollableStyle {
  ContainerStyle container;
  Rail vertical_rail;
  Rail horizontal_rail;
  std::optional<Background> gap;
  AutoScrollStyle auto_scroll;
};

enum class ScrollableStatusKind { Active, Hovered, Dragged };
struct ScrollableStatus {
  ScrollableStatusKind kind = ScrollableStatusKind::Active;
  // Hovered: which bar the pointer is over. Dragged: which bar is being dragged.
  bool vertical = false;
  bool horizontal = false;
  // Whether the content overflows along each axis (a bar that has nothing to scroll).
  bool vertical_disabled = false;
  bool horizontal_disabled = false;
};

using ContainerStyleFn = std::function<ContainerStyle()>;
using ButtonStyleFn = std::function<ButtonStyle(ButtonStatus)>;
using SvgStyleFn = std::function<SvgStyle(SvgStatus)>;
using RuleStyleFn = std::function<RuleStyle()>;
using ProgressBarStyleFn = std::function<ProgressBarStyle()>;
using TextEditorStyleFn = std::function<TextEditorStyle(TextEditorStatus)>;
using ScrollableStyleFn = std::function<ScrollableStyle(ScrollableStatus)>;

}  // namespace ui
