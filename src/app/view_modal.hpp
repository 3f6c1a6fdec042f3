#pragma once
// The modal layer: the information dialog and the recognition JSON editor panel.

#include "app/app.hpp"
#include "ui/element.hpp"

namespace fg {

// n is the modal fade position, 0..1.
ui::Element information_dialog(const InfoDialog& info, float n, float pulse);
ui::Element ocr_json_editor_panel(const JsonEditor& editor, float n);

}  // namespace fg
