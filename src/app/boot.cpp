/*
 * Builds the starting App and returns it with one batched task that loads the library, loads the
 * preferences and queries the window size. Both clock fields are set from one reading, the four
 * fades are set to rest, and the hover and cover-fade maps are given their animation factories.
 */
#include "app/boot.hpp"

#include "app/tasks.hpp"

namespace fg {

std::pair<App, ui::Task> boot() {
    App app;
    // Reading the clock once keeps now and started_at equal at start.
    const Instant start = Clock::now();
    app.now = start;
    app.started_at = start;
    // The fades rest here; update replaces all but the drop highlight
    // whenever it starts them.
    app.screen_fade = Animation(false, 100.0f, Easing::EaseInOutSine);
    app.drop_fade = Animation(false, 200.0f, Easing::EaseOutExpo);
    app.menu_fade = Animation(false, 100.0f, Easing::EaseInOutSine);
    app.modal_fade = Animation(false, 100.0f, Easing::EaseInOutSine);
    app.library.card_hover = AnimationMap<std::string>(animation_factory_160ms, true);
    app.library.cover_fades = AnimationMap<std::string>(animation_factory_180ms, false);
    app.library.chapter_hover = AnimationMap<std::uint64_t>(animation_factory_160ms, true);

    std::vector<ui::Task> first;
    first.push_back(load_library_task());
    first.push_back(load_prefs_task());
    first.push_back(window_size_task());
    return {std::move(app), ui::Task::batch(std::move(first))};
}

}  // namespace fg
