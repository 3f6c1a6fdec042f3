#pragma once
// How a widget asks for room along one axis, and the limits layout hands down.
#include <cstdint>
#include <limits>

#include "ui/geometry.hpp"

namespace ui {

struct Length {
  enum class Kind : std::uint8_t { Shrink, Fill, Fixed };
  Kind kind = Kind::Shrink;
  float fixed = 0;            // Kind::Fixed
  std::uint16_t portion = 1;  // Kind::Fill: share of the space left

  constexpr Length() = default;
  constexpr Length(float px) : kind(Kind::Fixed), fixed(sanitize_extent(px)) {}  // NOLINT: implicit on purpose
  constexpr Length(int px) : Length(static_cast<float>(px)) {}
  constexpr Length(Kind k, float f, std::uint16_t p) : kind(k), fixed(f), portion(p) {}

  constexpr bool is_fill() const { return kind == Kind::Fill; }
  constexpr bool is_shrink() const { return kind == Kind::Shrink; }
  constexpr bool is_fixed() const { return kind == Kind::Fixed; }
  constexpr std::uint16_t fill_factor() const { return kind == Kind::Fill ? portion : 0; }
  friend constexpr bool operator==(const Length&, const Length&) = default;
};

inline constexpr Length Fill{Length::Kind::Fill, 0, 1};
inline constexpr Length Shrink{Length::Kind::Shrink, 0, 1};
constexpr Length FillPortion(std::uint16_t n) { return {Length::Kind::Fill, 0, n == 0 ? std::uint16_t(1) : n}; }
constexpr Length Fixed(float px) { return Length(px); }

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Minimum and maximum size a widget may take.
struct Limits {
  Size min{0, 0};
  Size max{kInfinity, kInfinity};

  constexpr Limits() = default;
  constexpr Limits(Size mn, Size mx) : min(mn), max(mx) {}
  static constexpr Limits exactly(Size s) { return {s, s}; }

  constexpr Limits max_width(float w) const {
    Limits l = *this;
    w = sanitize_extent(w);
    l.max.width = std::min(l.max.width, w);
    l.min.width = std::min(l.min.width, l.max.width);
    return l;
  }
  constexpr Limits max_height(float h) const {
    Limits l = *this;
    h = sanitize_extent(h);
    l.max.height = std::min(l.max.height, h);
    l.min.height = std::min(l.min.height, l.max.height);
    return l;
  }
  // Narrows the limits for a widget of the given width: Fixed pins it, Fill and Shrink keep the range.
  constexpr Limits width(Length len) const {
    Limits l = *this;
    if (len.is_fixed()) {
      float w = std::clamp(len.fixed, l.min.width, l.max.width);
      l.min.width = l.max.width = w;
    }
    return l;
  }
  constexpr Limits height(Length len) const {
    Limits l = *this;
    if (len.is_fixed()) {
      float h = std::clamp(len.fixed, l.min.height, l.max.height);
      l.min.height = l.max.height = h;
    }
    return l;
  }
  constexpr Limits shrink(const Padding& p) const {
    Limits l = *this;
    l.min.width = std::max(l.min.width - p.horizontal(), 0.f);
    l.min.height = std::max(l.min.height - p.vertical(), 0.f);
    l.max.width = std::max(l.max.width - p.horizontal(), 0.f);
    l.max.height = std::max(l.max.height - p.vertical(), 0.f);
    return l;
  }
  constexpr Limits loose() const { return {{0, 0}, max}; }
  // The final size of a widget of the given lengths whose content wants `intrinsic`:
  // Fill takes the maximum (or the intrinsic size when the maximum is unbounded).
  constexpr Size resolve(Length w, Length h, Size intrinsic) const {
    return {resolve_axis(w, intrinsic.width, min.width, max.width),
            resolve_axis(h, intrinsic.height, min.height, max.height)};
  }
  static constexpr float resolve_axis(Length len, float intrinsic, float mn, float mx) {
    float v = sanitize_extent(intrinsic);
    if (len.is_fill()) v = (mx < kInfinity) ? mx : v;
    else if (len.is_fixed()) v = len.fixed;
    return std::clamp(v, mn, std::max(mn, mx));
  }
};

}  // namespace ui
