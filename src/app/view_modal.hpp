#pragma once
// The modal layer: the information dialog and the recognition JSON editor panel.

#include "app/app.hpp"
#include "ui/element.hpp"
#include "ui/text_editor_content.hpp"

namespace fg {

// n is the modal fade position, 0..1.
ui::Element information_dialog(const InfoDialog& info, float n, float pulse);
// Turns an editing action of the "ocr-json" editor into its message.
ui::Message ocr_json_editor_action_message(ui::TextEditorAction action);
ui::Element ocr_json_editor_panel(const JsonEditor& editor, float n);

}  // namespace fg
