#include "app/update.hpp"

#include <array>

namespace fg {
namespace {

using H = Handler;

// Which handler owns each message, in the order of the variant.
constexpr std::array<Handler, 72> handlers = {
    // 1-10: pickers, import, covers, removal, menus
    H::Library, H::Library, H::Library, H::Library, H::Library,
    H::Library, H::Library, H::Library, H::Library, H::Library,
    // 11-20: menus, saves, information
    H::Library, H::Library, H::Library, H::Library, H::Library,
    H::Library, H::Library, H::Library, H::Library, H::Library,
    // 21-30: library load and save, details, opening and closing the reader, pages
    H::Library, H::Library, H::Library, H::Reader, H::Library,
    H::Reader, H::Reader, H::Reader, H::Reader, H::Reader,
    // 31-42: view settings, zoom, toolbar, dragging, scrolling
    H::Reader, H::Reader, H::Reader, H::Reader, H::Reader, H::Reader,
    H::Reader, H::Reader, H::Reader, H::Reader, H::Reader, H::Reader,
    // 43-48: recognition and the bubble editor
    H::Recognition, H::Recognition, H::Recognition, H::Recognition, H::Recognition,
    H::Recognition,
    // 49-50: recognition menus
    H::Library, H::Library,
    // 51-58: bubbles and the JSON editor
    H::Recognition, H::Recognition, H::Recognition, H::Recognition, H::Recognition,
    H::Recognition, H::Recognition, H::Recognition,
    // 59-68: results saved, window and input events, hovering
    H::Library, H::Library, H::Library, H::Library, H::Library,
    H::Library, H::Library, H::Library, H::Library, H::Library,
    // 69-72: chapter steps, preferences
    H::Reader, H::Reader, H::Library, H::Library,
};

}  // namespace

Handler handler_of(const Message& message) { return handlers[message.index()]; }

ui::Task update(App& app, Message message) {
    switch (handler_of(message)) {
    case Handler::Library: return update_library(app, message);
    case Handler::Reader: return update_reader(app, message);
    case Handler::Recognition: return update_recognition(app, message);
    }
    return ui::Task::none();
}

ui::Task update_with_transition(App& app, Message message) {
    const Screen before = screen_of(app);
    ui::Task task = update(app, std::move(message));
    if (screen_of(app) == before) return task;
    app.now = std::max(app.now, Clock::now());
    app.screen_fade = Animation(true, 220.0f, Easing::EaseOutSine);
    app.screen_fade.go(false, app.now);
    app.library.card_hover.clear();
    app.library.chapter_hover.clear();
    return task;
}

void open_context_menu(App& app, ContextMenu menu) {
    app.context_menu = std::move(menu);
    app.menu_position = app.cursor;
    app.now = std::max(app.now, Clock::now());
    app.menu_fade = Animation(false, 120.0f, Easing::EaseOutSine);
    app.menu_fade.go(true, app.now);
}

std::uint64_t count_flagged_records(const std::optional<ReaderState>& reader, std::uint64_t page) {
    if (!reader) return 0;
    auto it = reader->ocr_results.find(page);
    if (it == reader->ocr_results.end()) return 0;
    std::uint64_t n = 0;
    for (const OcrBox& box : it->second) n += box.hidden ? 1 : 0;
    return n;
}

}  // namespace fg
