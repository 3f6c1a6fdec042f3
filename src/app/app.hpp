#pragma once
// The whole state of the running program. Only `update` changes it.

#include <optional>
#include <string>

#include "app/context_menu.hpp"
#include "app/info.hpp"
#include "library/library_state.hpp"
#include "reader/prefs.hpp"
#include "reader/reader_state.hpp"
#include "support/animation.hpp"
#include "ui/geometry.hpp"

namespace fg {

// The information dialog: a target with no rows is still loading.
struct InfoDialog {
    InfoTarget target;
    std::optional<InfoRows> rows;
};

// Which screen is shown; derived from the state, never stored.
enum class Screen { Library, Details, Reader };

struct App {
    std::optional<ReaderState> reader;
    LibraryState library;
    bool scanning = false;
    std::optional<std::string> selected_manga;
    float chapter_list_offset = 0.0f;
    ReaderPrefs prefs;
    std::optional<ContextMenu> context_menu;
    std::optional<ui::Point> menu_position;  // set from `cursor` when a menu opens
    std::optional<InfoDialog> info;
    ui::Point cursor{0.0f, 0.0f};
    ui::Size window_size{1280.0f, 800.0f};
    bool file_hovering = false;
    Instant now;
    Instant started_at;
    Animation screen_fade{false, 100.0f, Easing::EaseInOutSine};
    Animation drop_fade{false, 200.0f, Easing::EaseOutExpo};
    Animation menu_fade{false, 100.0f, Easing::EaseInOutSine};
    Animation modal_fade{false, 100.0f, Easing::EaseInOutSine};

    // The window title, the same on every screen.
    static std::string title(const App& app);
};

Screen screen_of(const App& app);

}  // namespace fg
