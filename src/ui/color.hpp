/*
 * Holds a colour as four floats and builds it from 8-bit channels or from hex text; with constant
 * input this can all happen at compile time.
 */
#pragma once
// sRGB colour with straight alpha, components 0..1.
#include <cstdint>
#include <string_view>

namespace ui {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a = 1.f) {
    return {r / 255.f, g / 255.f, b / 255.f, a};
  }
  // "#RRGGBB", "#RRGGBBAA", "#RGB" (the '#' optional). Anything else gives opaque black.
  static constexpr Color from_hex(std::string_view s) {
    if (!s.empty() && s[0] == '#') s.remove_prefix(1);
    auto nib = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // Any non-hex character yields black before the length is even checked.
    for (char c : s)
      if (nib(c) < 0) return {0, 0, 0, 1};
    if (s.size() == 3)
      return {nib(s[0]) * 17 / 255.f, nib(s[1]) * 17 / 255.f, nib(s[2]) * 17 / 255.f, 1};
    // Lengths other than 3, 6 and 8, such as 4, also give opaque black.
    if (s.size() != 6 && s.size() != 8) return {0, 0, 0, 1};
    auto byte = [&](int i) { return (nib(s[i]) * 16 + nib(s[i + 1])) / 255.f; };
    return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.f};
  }
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  // with_alpha replaces the alpha, while scale_alpha multiplies it: a = 0.8 scaled by 0.5 gives
  // 0.4.
  constexpr Color scale_alpha(float f) const { return {r, g, b, a * f}; }
  // Written as !(a > 0) so that a NaN alpha also counts as transparent.
  constexpr bool transparent() const { return !(a > 0); }
  friend constexpr bool operator==(const Color&, const Color&) = default;

  static const Color black, white, transparent_black;
};

inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::transparent_black{0, 0, 0, 0};

}  // namespace ui
