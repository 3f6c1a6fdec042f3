/*
 * Builds the inline text editor drawn over a bubble being edited. bubble_editor returns nothing
 * when the frame has no editor; otherwise it sizes the editor to the frame, styles it with
 * bubble_editor_style in the frame's text colour, and routes key presses through
 * bubble_editor_key_binding, which turns Enter without Shift or Escape into the caller's end_edit
 * message while the editor is focused.
 */
#include "bubble/bubble_editor.hpp"

#include <algorithm>

#include "ui/text_editor.hpp"

namespace fg {

ui::TextEditorStyleFn bubble_editor_style(ui::Color text_color) {
    // The style ignores the editor's status, so it looks the same focused, hovered or idle: no
    // background or border, only text, a faded placeholder and a pink selection.
    return [text_color](ui::TextEditorStatus) {
        ui::TextEditorStyle s;
        s.background = ui::Color::transparent_black;
        s.border = ui::Border{};
        s.border.width = 0;
        s.border.color = ui::Color::transparent_black;
        s.value = text_color;
        s.placeholder = text_color.with_alpha(0.4f);
        s.selection = ui::Color::from_hex("#E09EBB").with_alpha(0.35f);
        return s;
    };
}

std::optional<ui::Binding> bubble_editor_key_binding(const ui::KeyPress& press, const ui::Message& end_edit) {
    const bool focused = press.status.kind == ui::TextEditorStatusKind::Focused;
    // Only a focused editor ends the edit; Shift+Enter and every other key fall through to the
    // default binding for the key press.
    if (focused && ((press.key.is(ui::NamedKey::Enter) && !press.modifiers.shift) ||
                    press.key.is(ui::NamedKey::Escape)))
        return ui::Binding{ui::binding::Custom{end_edit}};
    return ui::Binding::from_key_press(press);
}

ui::Element bubble_editor(const BubbleEditorFrame& frame, std::function<ui::Message(ui::TextEditorAction)> on_action,
                          ui::Message end_edit) {
    if (!frame.editor) return ui::none();
    return ui::text_editor(frame.editor->content)
        .id(kBubbleEditorWidgetId)
        .size(std::max(frame.font_size, 10.0f))
        .line_height(1.3f)
        .padding(2)
        .width(frame.width)
        .height(frame.height)
        .min_height(0)
        .style(bubble_editor_style(frame.text_color))
        .on_action(std::move(on_action))
        .key_binding([end = std::move(end_edit)](const ui::KeyPress& p) { return bubble_editor_key_binding(p, end); });
}

}  // namespace fg
