/*
 * Builds the whole window's element tree from App state on each call. view stacks four layers
 * bottom to top: the current screen, the context menu, the modal and the screen-change overlay.
 * screen picks the reader when one is open, then the details of a selected manga that still
 * exists, and otherwise the library. Every animation is sampled at app.now and clamped to 0..1,
 * and a single pulse value is computed once per call and passed to every layer that animates
 * placeholders.
 */
#include "app/view.hpp"

#include <algorithm>
#include <cmath>

#include "app/app.hpp"
#include "app/context_menu_view.hpp"
#include "app/details_screen.hpp"
#include "app/library_screen.hpp"
#include "app/reader_screen.hpp"
#include "app/styles.hpp"
#include "app/ui_message.hpp"
#include "app/view_modal.hpp"
#include "ui/layout.hpp"
#include "ui/widgets.hpp"

namespace fg {

namespace {

// Clamped so styles always receive a value in 0..1, whatever the animation's position returns.
float position01(const Animation& a, Instant now) { return std::clamp(a.position(now), 0.0f, 1.0f); }

// With a reader open only the page, OCR-toggle and bubble menus are drawn; other kinds stay in
// state but are hidden. Without a reader every kind is drawn.
bool menu_drawn(const App& app) {
    if (!app.context_menu) return false;
    if (!app.reader) return true;
    const auto& kind = app.context_menu->kind;
    return std::holds_alternative<ContextMenu::Page>(kind) || std::holds_alternative<ContextMenu::OcrToggle>(kind) ||
           std::holds_alternative<ContextMenu::Bubble>(kind);
}

ui::Element screen(const App& app, float pulse) {
    const float width = app.window_size.width;
    if (app.reader) return reader_view(*app.reader, app.now, pulse);
    // A selected manga that is no longer in the library falls through to the library view.
    if (app.selected_manga) {
        if (const Manga* m = find_manga(app.library, *app.selected_manga))
            return manga_details_view(*m, app.library, app.now, width, pulse);
    }
    // The drop zone stays while a file hovers and until its fade has finished, so the fade-out is
    // still drawn after the file leaves.
    const bool show_drop = app.file_hovering || !app.drop_fade.progress(app.now).finished;
    return library_view(app.library, app.scanning, show_drop, app.now, position01(app.drop_fade, app.now), width,
                        pulse);
}

ui::Element menu_layer(const App& app) {
    if (!menu_drawn(app)) return ui::none();
    // An explicit menu position wins; otherwise the menu opens at the cursor.
    const ui::Point at = app.menu_position.value_or(app.cursor);
    return context_menu_view(*app.context_menu, at.x, at.y, app.window_size.width, app.window_size.height,
                             position01(app.menu_fade, app.now));
}

ui::Element modal_layer(const App& app, float pulse) {
    const float n = position01(app.modal_fade, app.now);
    // The information dialog takes precedence over the JSON editor; both fade with modal_fade.
    if (app.info) return information_dialog(*app.info, n, pulse);
    if (app.reader && app.reader->json_editor) return ocr_json_editor_panel(*app.reader->json_editor, n);
    return ui::none();
}

// A full-window empty container whose style alone, driven by screen_fade, draws the screen-change
// overlay.
ui::Element transition_overlay(const App& app) {
    return ui::container(ui::space(ui::Fill, ui::Fill))
        .width(ui::Fill)
        .height(ui::Fill)
        .style(transition_overlay_style(position01(app.screen_fade, app.now)));
}

}  // namespace

float pulse_at(const App& app) {
    if (app.now < app.started_at) return 0.5f;
    const double t = std::chrono::duration<double>(app.now - app.started_at).count();
    // One full sine cycle every 1.4 s, mapped from -1..1 to 0..1: t = 0 gives 0.5, t = 0.35 gives
    // 1.0, and t = 1.05 gives 0.0.
    return static_cast<float>(0.5 + 0.5 * std::sin(2.0 * 3.14159265358979 * t / 1.4));
}

ui::Element view(const App& app) {
    const float pulse = pulse_at(app);
    return ui::stack({screen(app, pulse), menu_layer(app), modal_layer(app, pulse), transition_overlay(app)})
        .width(ui::Fill)
        .height(ui::Fill);
}

}  // namespace fg
