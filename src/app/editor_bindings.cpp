/*
 * Maps key presses in the two text editors to app messages. Only while the editor is focused do
 * the listed keys become Custom bindings that publish a message. Every other press falls back to
 * the editor's default binding.
 */
#include "app/editor_bindings.hpp"

#include <utility>

#include "app/ui_message.hpp"

namespace fg {
namespace {

bool focused(const ui::KeyPress& press) { return press.status.kind == ui::TextEditorStatusKind::Focused; }

ui::Binding publish(Message message) { return ui::Binding{ui::binding::Custom{to_ui(std::move(message))}}; }

}  // namespace

std::optional<ui::Binding> json_editor_key_binding(const ui::KeyPress& press) {
    if (focused(press)) {
        if (press.key.is(ui::NamedKey::Enter) && press.modifiers.command()) return publish(msg::ApplyOcrJsonEditor{});
        if (press.key.is(ui::NamedKey::Escape)) return publish(msg::CancelOcrJsonEditor{});
    }
    // Unfocused presses always get the default binding, even Enter and Escape.
    return ui::Binding::from_key_press(press);
}

std::optional<ui::Binding> bubble_editor_key_binding(const ui::KeyPress& press) {
    if (focused(press)) {
        if (press.key.is(ui::NamedKey::Enter) && !press.modifiers.shift) return publish(msg::EndBubbleEdit{});
        if (press.key.is(ui::NamedKey::Escape)) return publish(msg::EndBubbleEdit{});
    }
    return ui::Binding::from_key_press(press);
}

// Wraps every editor action, so update receives them all as one message kind.
ui::Message bubble_editor_action_message(ui::TextEditorAction action) {
    return to_ui(msg::BubbleEditorAction{std::move(action)});
}

}  // namespace fg
