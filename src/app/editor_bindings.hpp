#pragma once
// What a key press does in the two editors of recognised text: the JSON
// editor ("ocr-json") and the inline bubble editor ("ocr-editor").

#include <optional>

#include "ui/message.hpp"
#include "ui/text_editor_content.hpp"

namespace fg {

// Focused: Ctrl+Enter or Meta+Enter publishes ApplyOcrJsonEditor, Escape
// CancelOcrJsonEditor; everything else (plain Enter inserts a line break)
// is the editor's default.
std::optional<ui::Binding> json_editor_key_binding(const ui::KeyPress& press);

// Focused: Enter without Shift (whatever else is held) and Escape publish
// EndBubbleEdit; Shift+Enter and everything else is the editor's default.
std::optional<ui::Binding> bubble_editor_key_binding(const ui::KeyPress& press);

// Every action of the bubble editor as BubbleEditorAction.
ui::Message bubble_editor_action_message(ui::TextEditorAction action);

}  // namespace fg
