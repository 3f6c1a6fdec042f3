#pragma once
// What a scrollable reports after it scrolled or changed size.
#include "ui/geometry.hpp"

namespace ui {

struct AbsoluteOffset {
  float x = 0, y = 0;
  friend constexpr bool operator==(AbsoluteOffset, AbsoluteOffset) = default;
};
struct RelativeOffset {
  float x = 0, y = 0;  // 0..1 of the scrollable range; 0 when nothing overflows
  friend constexpr bool operator==(RelativeOffset, RelativeOffset) = default;
};

struct Viewport {
  AbsoluteOffset absolute;  // clamped to 0..(content - viewport)
  RelativeOffset relative;
  Rect bounds;              // the visible area, in window coordinates
  Rect content_bounds;      // the whole content, positioned at the unscrolled origin

  AbsoluteOffset absolute_offset() const { return absolute; }
  RelativeOffset relative_offset() const { return relative; }
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

}  // namespace ui
