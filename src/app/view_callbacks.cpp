/*
 * Wraps each widget value in the matching message type and converts it with to_ui, so widgets can
 * be handed these plain functions; json_editor_key_closure only forwards to
 * json_editor_key_binding.
 */
#include "app/view_callbacks.hpp"

#include "app/editor_bindings.hpp"
#include "app/ui_message.hpp"

namespace fg {

ui::Message ocr_json_editor_action_message(ui::TextEditorAction action) {
    return to_ui(msg::OcrJsonEditorAction{std::move(action)});
}

std::optional<ui::Binding> json_editor_key_closure(const ui::KeyPress& press) {
    return json_editor_key_binding(press);
}

ui::Message chapter_list_scrolled_message(const ui::Viewport& viewport) {
    return to_ui(msg::ChapterListScrolled{viewport});
}

ui::Message page_pointer_moved_message(ui::Point position) {
    return to_ui(msg::PagePointerMoved{position.x, position.y});
}

ui::Message reader_viewport_message(const ui::Viewport& viewport) {
    return to_ui(msg::ReaderScrolled{viewport});
}

}  // namespace fg
