/*
 * Layout and drawing for four leaf widgets: images, SVG icons, progress bars and rules. Each
 * layout first narrows the incoming limits by the widget's own width and height lengths. It then
 * resolves a size from an intrinsic one (the bitmap size, a 24 by 24 icon, or zero) and returns a
 * childless Node. Each draw takes the bounds from the given Layout and hands them to the Renderer.
 * Image and Svg draw nothing when the handle is empty or the clamped opacity is zero.
 */
#include <algorithm>
#include <cmath>

#include "ui/widgets.hpp"

namespace ui {

Node Image::layout(Tree&, LayoutContext&, const Limits& limits) const {
  Limits lim = limits.width(width_).height(height_);
  Size img{float(handle_.width()), float(handle_.height())};
  Size raw = lim.resolve(width_, height_, img);
  // A zero-sized bitmap has no proportions to fit, so the resolved size is used as it is.
  if (img.width <= 0 || img.height <= 0) return Node(raw);
  Rect full = fit_rect(img, {0, 0, raw.width, raw.height}, fit_);
  // fit_rect places the picture inside the resolved box according to fit_. A Shrink axis then
  // takes the smaller of the resolved size and that placed extent. Fill and Fixed axes keep the
  // resolved size.
  Size s{width_.is_shrink() ? std::min(raw.width, full.width) : raw.width,
         height_.is_shrink() ? std::min(raw.height, full.height) : raw.height};
  return Node(s);
}

void Image::draw(const Tree&, Renderer& r, const Inherited&, Layout layout, const Cursor&, const Rect&) const {
  // A non-finite opacity counts as fully opaque; any other value is clamped to 0..1.
  float op = std::isfinite(opacity_) ? std::clamp(opacity_, 0.f, 1.f) : 1.f;
  if (handle_.empty() || op <= 0) return;
  r.image(handle_, layout.bounds(), fit_, radius_, op);
}

Node Svg::layout(Tree&, LayoutContext&, const Limits& limits) const {
  Limits lim = limits.width(width_).height(height_);
  Size s = lim.resolve(width_, height_, {24, 24});
  // With a set width and a Shrink height, the icon becomes square. For example, a resolved width
  // of 40 gives a height of 40, clamped into the height limits.
  if (height_.is_shrink() && !width_.is_shrink()) s.height = std::clamp(s.width, lim.min.height, lim.max.height);
  return Node(s);
}

void Svg::draw(const Tree&, Renderer& r, const Inherited&, Layout layout, const Cursor& cursor, const Rect&) const {
  float op = std::isfinite(opacity_) ? std::clamp(opacity_, 0.f, 1.f) : 1.f;
  if (handle_.empty() || op <= 0) return;
  SvgStatus s = cursor.is_over(layout.bounds()) ? SvgStatus::Hovered : SvgStatus::Idle;
  SvgStyle st = style_ ? style_(s) : SvgStyle{};
  r.svg(handle_, layout.bounds(), st.color, op);
}

float ProgressBar::fraction() const {
  float range = max_ - min_;
  // A zero, negative or non-finite range gives 0 instead of dividing by it.
  if (!(range > 0) || !std::isfinite(range)) return 0;
  float f = (value_ - min_) / range;
  // For example, min 10, max 20 and value 25 give 1.5, which is clamped to 1.
  return std::isfinite(f) ? std::clamp(f, 0.f, 1.f) : 0.f;
}

Node ProgressBar::layout(Tree&, LayoutContext&, const Limits& limits) const {
  Limits lim = limits.width(width_).height(height_);
  return Node(lim.resolve(width_, height_, {0, 0}));
}

void ProgressBar::draw(const Tree&, Renderer& r, const Inherited&, Layout layout, const Cursor&, const Rect&) const {
  ProgressBarStyle st = style_ ? style_() : ProgressBarStyle{};
  Rect b = layout.bounds();
  // The background covers the whole bounds. The bar is then painted over its left part.
  r.fill(b, st.background, st.border, {});
  float w = b.width * fraction();
  if (w > 0) {
    // The bar takes only the corner radius, so its corners match the track and no border is
    // stroked a second time.
    Border bar;
    bar.radius = st.border.radius;
    r.fill({b.x, b.y, w, b.height}, st.bar, bar, {});
  }
}

Node Rule::layout(Tree&, LayoutContext&, const Limits& limits) const {
  Length w = width(), h = height();
  return Node(limits.width(w).height(h).resolve(w, h, {0, 0}));
}

void Rule::draw(const Tree&, Renderer& r, const Inherited&, Layout layout, const Cursor&, const Rect&) const {
  RuleStyle st = style_ ? style_() : RuleStyle{};
  Border b;
  b.radius = Radius(st.radius);
  r.fill(layout.bounds(), Background(st.color), b, {});
}

}  // namespace ui
