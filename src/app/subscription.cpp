/*
 * Turns the runtime's outside events into application messages and decides whether frame ticks are
 * wanted. subscription always batches the keyboard, cursor and window listeners, and adds frames
 * only when needs_frames, judged at app.now, finds a running fade or hover animation, pending
 * covers, loading pages or an information dialog still without rows.
 */
#include "app/subscription.hpp"

#include "app/ui_message.hpp"
#include "reader/page_window.hpp"

namespace fg {
namespace {

ui::Message keyboard_message(const ui::Event& event) {
    if (auto* e = std::get_if<ui::KeyPressed>(&event)) return to_ui(msg::KeyboardEvent{*e});
    if (auto* e = std::get_if<ui::KeyReleased>(&event)) return to_ui(msg::KeyboardEvent{*e});
    if (auto* e = std::get_if<ui::ModifiersChanged>(&event)) return to_ui(msg::KeyboardEvent{*e});
    // Any other event gives an empty message.
    return {};
}

ui::Message cursor_message(ui::Point p) { return to_ui(msg::CursorMoved{p.x, p.y}); }

ui::Message window_message(const ui::Event& event) {
    if (auto* e = std::get_if<ui::WindowOpened>(&event))
        return to_ui(msg::WindowResized{e->size.width, e->size.height});
    if (auto* e = std::get_if<ui::WindowResized>(&event))
        return to_ui(msg::WindowResized{e->size.width, e->size.height});
    if (std::holds_alternative<ui::FileHovered>(event)) return to_ui(msg::FileHovering{true});
    if (auto* e = std::get_if<ui::FileDropped>(&event)) return to_ui(msg::FileDropped{e->path});
    // Leaving ends the hover state that FileHovered set to true.
    if (std::holds_alternative<ui::FilesHoveredLeft>(event)) return to_ui(msg::FileHovering{false});
    return {};
}

ui::Message frame_message(Instant at) { return to_ui(msg::Tick{at}); }

}  // namespace

bool needs_frames(const App& app) {
    const Instant now = app.now;
    const LibraryState& lib = app.library;
    if (app.screen_fade.is_running(now) || app.drop_fade.is_running(now)) return true;
    if (app.context_menu && app.menu_fade.is_running(now)) return true;
    // A modal counts as open for the info dialog or the reader's JSON editor, and its fade matters
    // only then.
    const bool modal_open = app.info || (app.reader && app.reader->json_editor);
    if (modal_open && app.modal_fade.is_running(now)) return true;
    if (lib.card_hover.any_running(now) || lib.cover_fades.any_running(now) ||
        lib.chapter_hover.any_running(now))
        return true;
    // Pending covers keep frames coming only on the library screen, with no reader open.
    if (!app.reader && covers_pending(lib)) return true;
    if (app.reader && (app.reader->page_fades.any_running(now) || reader_pages_loading(*app.reader)))
        return true;
    // An information dialog without rows is still waiting for its job.
    if (app.info && !app.info->rows) return true;
    return false;
}

ui::Subscription subscription(const App& app) {
    std::vector<ui::Subscription> parts;
    parts.push_back(ui::Subscription::keyboard(keyboard_message));
    parts.push_back(ui::Subscription::cursor(cursor_message));
    parts.push_back(ui::Subscription::window(window_message));
    // Ticks are added only while needs_frames holds, so an idle screen gets no Tick messages.
    if (needs_frames(app)) parts.push_back(ui::Subscription::frames(frame_message));
    return ui::Subscription::batch(std::move(parts));
}

}  // namespace fg
