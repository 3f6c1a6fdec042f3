/*
 * Geometry helpers for renderer users: the Path builders append closed outlines of move, line and
 * cubic commands, and fit_rect computes where an image of a given size lands inside a box for each
 * ContentFit.
 */
#include "ui/renderer.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

// Clockwise from the top-left corner.
Path& Path::rect(const Rect& r) {
  move_to({r.x, r.y});
  line_to({r.right(), r.y});
  line_to({r.right(), r.bottom()});
  line_to({r.x, r.bottom()});
  return close();
}

Path& Path::rounded_rect(const Rect& r, const Radius& rad) {
  // Each radius is clamped to the range from 0 to half the shorter side: a 40 x 20 box with radius
  // 15 gets 10. Negative sizes clamp radii to 0.
  float limit = std::min(r.width, r.height) / 2;
  auto c = [&](float v) { return std::clamp(v, 0.f, std::max(limit, 0.f)); };
  float tl = c(rad.top_left), tr = c(rad.top_right), br = c(rad.bottom_right), bl = c(rad.bottom_left);
  constexpr float k = 0.5522848f;  // cubic approximation of a quarter circle
  move_to({r.x + tl, r.y});
  line_to({r.right() - tr, r.y});
  cubic_to({r.right() - tr + tr * k, r.y}, {r.right(), r.y + tr - tr * k}, {r.right(), r.y + tr});
  line_to({r.right(), r.bottom() - br});
  cubic_to({r.right(), r.bottom() - br + br * k}, {r.right() - br + br * k, r.bottom()}, {r.right() - br, r.bottom()});
  line_to({r.x + bl, r.bottom()});
  cubic_to({r.x + bl - bl * k, r.bottom()}, {r.x, r.bottom() - bl + bl * k}, {r.x, r.bottom() - bl});
  line_to({r.x, r.y + tl});
  cubic_to({r.x, r.y + tl - tl * k}, {r.x + tl - tl * k, r.y}, {r.x + tl, r.y});
  return close();
}

Path& Path::circle(Point c, float radius) {
  // A square of side 2r allows radius r, so all four corners meet in a full circle.
  return rounded_rect({c.x - radius, c.y - radius, 2 * radius, 2 * radius}, Radius(radius));
}

Rect fit_rect(Size img, const Rect& b, ContentFit fit) {
  // A non-positive or NaN image size returns the bounds unchanged.
  if (!(img.width > 0) || !(img.height > 0)) return b;
  float sx = b.width / img.width, sy = b.height / img.height;
  float s = 1;
  switch (fit) {
    case ContentFit::Fill: return b;
    case ContentFit::Contain: s = std::min(sx, sy); break;
    case ContentFit::Cover: s = std::max(sx, sy); break;
    case ContentFit::None: s = 1; break;
    case ContentFit::ScaleDown: s = std::min({sx, sy, 1.f}); break;
  }
  float w = img.width * s, h = img.height * s;
  // The scaled image is centred: 200 x 100 into a 100 x 100 box with Contain gives s 0.5, a 100 x
  // 50 image at y + 25.
  return {b.x + (b.width - w) / 2, b.y + (b.height - h) / 2, w, h};
}

}  // namespace ui
