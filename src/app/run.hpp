#pragma once
// Wiring of the application's functions to the toolkit's run loop.

#include <expected>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "ui/runtime/run.hpp"
#include "ui/window.hpp"

namespace fg {

// 1280 x 800, at least 760 x 520, centred, titled "farrowglint", text size
// 16, the theme's background and text colours, and the given icon.
ui::WindowSettings window_settings(ui::WindowIcon icon);

// The window icon from the embedded logo, or the reason it cannot be made.
std::expected<ui::WindowIcon, std::string> window_icon();

// Boot, update (with the screen transition), view, subscription and title
// over one state. `state` is where the booted App lives (tests may keep a
// pointer to read it).
ui::Application make_application(ui::WindowSettings settings,
                                 std::shared_ptr<App> state = std::make_shared<App>());

}  // namespace fg
