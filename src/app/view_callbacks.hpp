#pragma once
// Plain functions that turn a widget's value into the application's message.

#include <optional>

#include "ui/geometry.hpp"
#include "ui/message.hpp"
#include "ui/text_editor_content.hpp"
#include "ui/viewport.hpp"

namespace fg {

// An editing action of the "ocr-json" text editor.
ui::Message ocr_json_editor_action_message(ui::TextEditorAction action);
// A key press in the "ocr-json" text editor: Ctrl+Enter applies, Escape cancels.
std::optional<ui::Binding> json_editor_key_closure(const ui::KeyPress& press);
// A scroll of "chapter-list-scroll".
ui::Message chapter_list_scrolled_message(const ui::Viewport& viewport);
// A pointer move in the mouse area around "reader-scroll".
ui::Message page_pointer_moved_message(ui::Point position);
// A scroll of "reader-scroll" in the vertical strip.
ui::Message reader_viewport_message(const ui::Viewport& viewport);

}  // namespace fg
