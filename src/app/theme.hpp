#pragma once
// The program's dark theme and its window settings.

#include <string>

#include "ui/color.hpp"
#include "ui/geometry.hpp"

namespace fg {

// The six palette colours, in the toolkit's palette order.
struct Palette {
    ui::Color background;
    ui::Color text;
    ui::Color primary;
    ui::Color success;
    ui::Color warning;
    ui::Color danger;
};

struct Theme {
    std::string name;
    Palette palette;
};

// Created once on first use and shared for the whole run.
const Theme& app_theme();

inline constexpr ui::Size window_initial_size{1280.0f, 800.0f};
inline constexpr ui::Size window_minimum_size{760.0f, 520.0f};
inline constexpr float default_text_size = 16.0f;

}  // namespace fg
