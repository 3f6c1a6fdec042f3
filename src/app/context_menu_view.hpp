#pragma once
// The floating context menu: its entries per kind, its size and placement.

#include <string>
#include <vector>

#include "app/context_menu.hpp"
#include "app/icons.hpp"
#include "app/message.hpp"
#include "ui/element.hpp"
#include "ui/geometry.hpp"

namespace fg {

// An action (label, icon, danger flag, message) or a divider.
struct MenuEntry {
    bool divider = false;
    std::string label;
    Icon icon = Icon::Info;
    bool danger = false;
    Message message;
};

std::vector<MenuEntry> context_menu_entries(const ContextMenu& menu);

inline constexpr float MENU_WIDTH = 220.0f;
// Card height for the entries: actions 32, dividers 11, gaps 2, padding 12.
float context_menu_height(const std::vector<MenuEntry>& entries);
// Top-left corner of the card: opens upward or leftward near the window's edges.
ui::Point context_menu_origin(ui::Point anchor, ui::Size window, float height);

ui::Element context_menu_view(const ContextMenu& menu, float anchor_x, float anchor_y, float window_width,
                              float window_height, float v);

}  // namespace fg
