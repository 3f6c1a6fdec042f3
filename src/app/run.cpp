/*
 * Wires the application to the toolkit. It builds the window settings, makes the window icon from
 * the decoded logo, and assembles an `Application` whose boot, update, view, subscription and
 * title closures all share one `App` through a shared pointer. Boot must run before the others,
 * since it fills that shared state.
 */
#include "app/run.hpp"

#include "app/boot.hpp"
#include "app/logo.hpp"
#include "app/subscription.hpp"
#include "app/theme.hpp"
#include "app/ui_message.hpp"
#include "app/update.hpp"
#include "app/view.hpp"

namespace fg {

ui::WindowSettings window_settings(ui::WindowIcon icon) {
    ui::WindowSettings s;
    s.size = window_initial_size;
    s.min_size = window_minimum_size;
    s.centered = true;
    s.title = "farrowglint";
    s.icon = std::move(icon);
    s.default_text_size = default_text_size;
    s.background = app_theme().palette.background;
    s.text = app_theme().palette.text;
    return s;
}

std::expected<ui::WindowIcon, std::string> window_icon() {
    std::expected<PageImage, std::string> image = decode_logo();
    if (!image) {
        // A logo that fails to decode becomes an error naming the asset, followed by the decoder's
        // own message.
        return std::unexpected("assets/logo.png should be a valid window icon: " + image.error());
    }
    return ui::WindowIcon{image->width, image->height, std::move(image->rgba)};
}

ui::Application make_application(ui::WindowSettings settings, std::shared_ptr<App> state) {
    ui::Application app;
    app.window = std::move(settings);
    app.boot = [state] {
        // Boot overwrites the shared state in place and returns the startup task.
        auto [initial, task] = boot();
        *state = std::move(initial);
        return task;
    };
    app.update = [state](ui::Message message) {
        const Message* m = from_ui(message);
        // Toolkit messages that do not convert to an application `Message` are dropped with no
        // task.
        if (!m) return ui::Task::none();
        return update_with_transition(*state, *m);
    };
    app.view = [state] { return view(*state); };
    app.subscription = [state] { return subscription(*state); };
    app.title = [state] { return App::title(*state); };
    return app;
}

}  // namespace fg
