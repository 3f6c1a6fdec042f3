#pragma once
// The inline editor laid over a bubble's widest rows: transparent, in the bubble's text
// colour; Enter (without Shift) and Escape end the edit.
#include <functional>
#include <optional>

#include "bubble/overlay.hpp"
#include "ui/style.hpp"
#include "ui/text_editor_content.hpp"

namespace fg {

inline constexpr const char* kBubbleEditorWidgetId = "ocr-editor";

ui::TextEditorStyleFn bubble_editor_style(ui::Color text_color);

// `end_edit` is the message that closes the editor.
std::optional<ui::Binding> bubble_editor_key_binding(const ui::KeyPress& press, const ui::Message& end_edit);

// The editor for a frame given by page_with_bubbles; each action becomes on_action(action).
ui::Element bubble_editor(const BubbleEditorFrame& frame, std::function<ui::Message(ui::TextEditorAction)> on_action,
                          ui::Message end_edit);

}  // namespace fg
