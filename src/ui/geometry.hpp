/*
 * Defines points, vectors, sizes, rectangles and padding as plain float values. Moving a point by
 * a vector gives a point, and subtracting two points gives the vector between them. Rect builds
 * edge, overlap and inset queries on its origin and size.
 */
#pragma once
// Plain geometry values in 32-bit float logical pixels.
#include <algorithm>
#include <cmath>

namespace ui {

struct Vector {
  float x = 0, y = 0;
  friend constexpr Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector operator*(Vector a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vector, Vector) = default;
};

struct Point {
  float x = 0, y = 0;
  friend constexpr Point operator+(Point p, Vector v) { return {p.x + v.x, p.y + v.y}; }
  friend constexpr Point operator-(Point p, Vector v) { return {p.x - v.x, p.y - v.y}; }
  friend constexpr Vector operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
  float width = 0, height = 0;
  friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Point p, Size s) : x(p.x), y(p.y), width(s.width), height(s.height) {}

  constexpr Point position() const { return {x, y}; }
  constexpr Size size() const { return {width, height}; }
  constexpr float right() const { return x + width; }
  constexpr float bottom() const { return y + height; }
  constexpr Point center() const { return {x + width / 2, y + height / 2}; }
  // Left and top edges inside, right and bottom edges outside.
  constexpr bool contains(Point p) const {
    // For Rect(0, 0, 10, 10), the point (0, 0) is inside but (10, 5) is not, so two rectangles
    // side by side never both contain one point.
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr Rect translated(Vector v) const { return {x + v.x, y + v.y, width, height}; }
  constexpr Rect shrunk(float left, float top, float right_, float bottom_) const {
    // The size is clamped at zero but the origin still moves: width 10 with left 8 and right 8
    // gives width 0 at x + 8.
    return {x + left, y + top, std::max(width - left - right_, 0.f), std::max(height - top - bottom_, 0.f)};
  }
  // Grows by d on every side, so width and height each grow by 2d.
  constexpr Rect expanded(float d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
  // Empty (zero size) when the rectangles do not overlap.
  constexpr Rect intersection(const Rect& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // The negated comparisons also treat NaN edges as empty. For (0, 0, 10, 10) and (20, 0, 5, 5),
    // l = 20 and r = 10, giving {20, 0, 0, 0}.
    if (!(r > l) || !(b > t)) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
  constexpr bool intersects(const Rect& o) const {
    // Uses strict comparisons, so rectangles that only share an edge, like (0, 0, 10, 10) and (10,
    // 0, 5, 5), do not intersect.
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Top, right, bottom, left, like CSS.
struct Padding {
  float top = 0, right = 0, bottom = 0, left = 0;
  constexpr Padding() = default;
  constexpr Padding(float all) : top(all), right(all), bottom(all), left(all) {}
  // Padding(4, 8) sets top and bottom to 4, and left and right to 8.
  constexpr Padding(float vertical, float horizontal)
      : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}
  constexpr Padding(float t, float r, float b, float l) : top(t), right(r), bottom(b), left(l) {}
  // These sum opposite sides: left 3 and right 5 give a horizontal of 8.
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  friend constexpr bool operator==(const Padding&, const Padding&) = default;
};

// NaN and negative become 0, infinities stay (an unbounded limit).
constexpr float sanitize_extent(float v) { return (v > 0) ? v : 0.f; }

}  // namespace ui
