/*
 * Builds the modal layer's two panels: the centred information dialog and the right-aligned
 * recognition JSON editor. Each is a stack of a full-window pressable backdrop under a placed
 * card, and the modal fade position n drives the text alpha, the card and backdrop styles and a
 * short slide of the card. The information dialog draws pulsing skeleton bars while its rows have
 * not arrived, then a title and upper-cased labels over their values. Pressing the backdrop closes
 * the information dialog but only refocuses the JSON editor.
 */
#include "app/view_modal.hpp"

#include <cctype>
#include <clocale>
#include <cwctype>
#include <locale.h>

#include "app/styles.hpp"
#include "app/widgets_common.hpp"
#include "app/ui_message.hpp"
#include "app/view_callbacks.hpp"
#include "support/utf8.hpp"
#include "ui/layout.hpp"
#include "ui/text_editor.hpp"
#include "ui/widgets.hpp"

namespace fg {

namespace {

using ui::Alignment;
using ui::Color;
using ui::Element;
using ui::Fill;
using ui::FillPortion;
using ui::Weight;

// Parses the hex colour and then applies alpha a, which lets text fade in with n.
Color hex(std::string_view s, float a = 1.0f) { return Color::from_hex(s).with_alpha(a); }

// The mouse area fills the window under the card, so any press outside the card publishes
// on_press.
Element backdrop(ui::ContainerStyle style, Message on_press) {
    return ui::mouse_area(ui::container(ui::space(Fill, Fill)).width(Fill).height(Fill).style(std::move(style)))
        .on_press(to_ui(std::move(on_press)));
}

Element dialog_button(const char* label, Message message, ui::ButtonStyleFn style) {
    return ui::button(ui::text(label).size(12.5f).weight(Weight::Medium))
        .padding({7, 14})
        .style(std::move(style))
        .on_press(to_ui(std::move(message)));
}

// The bar takes `bar` parts of 100 and empty space the rest; bar 60 gives a 60:40 split of the
// row.
Element skeleton_line(std::uint16_t bar, float pulse, float n) {
    Element b = ui::container(ui::space(Fill, 12))
                    .width(FillPortion(bar))
                    .style(skeleton_bar_style(pulse, n));
    return ui::row({std::move(b), ui::space(FillPortion(static_cast<std::uint16_t>(100 - bar)), 0)}).width(Fill);
}

// Unicode upper case, one code point at a time (and ß as "SS").
std::string upper(const std::string& s) {
    // Created once on first call. If newlocale fails, the fallback below upper-cases only code
    // points under 0x80 and leaves all others unchanged.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        const char32_t c = utf8_decode_at(s, i, len);
        // Only a malformed byte decodes as U+FFFD with length 1 (a real U+FFFD spans 3 bytes), so
        // invalid bytes are copied through unchanged.
        if (c == 0xFFFD && len == 1) { out += s[i]; continue; }
        // Handled by hand because towupper maps one code point to one, which leaves ß unchanged.
        if (c == U'ß') { out += "SS"; continue; }
        const char32_t u = utf8 ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8))
                                : (c < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c);
        utf8_append(out, u);
    }
    return out;
}

Element dialog_body(const InfoDialog& info, float n, float pulse) {
    // No rows yet: three pulsing placeholder bars of 60, 85 and 40 percent width stand in for the
    // content.
    if (!info.rows) {
        return ui::column({skeleton_line(60, pulse, n), skeleton_line(85, pulse, n), skeleton_line(40, pulse, n)})
            .spacing(10)
            .width(Fill);
    }
    ui::Column body({ui::text(info.rows->title).size(17).weight(Weight::Bold).color(Color::white.with_alpha(n))});
    body.spacing(12).width(Fill);
    for (const auto& [label, value] : info.rows->rows) {
        // Each row shows its label in small bold grey capitals above its value in light text.
        body.push(ui::column({ui::text(upper(label)).size(10).weight(Weight::Bold).color(hex("#6E6E6E", n)),
                              ui::text(value).size(13).color(hex("#EDEDED", n))})
                      .spacing(3));
    }
    return body;
}

}  // namespace

Element information_dialog(const InfoDialog& info, float n, float pulse) {
    // The Close button publishes the same message as pressing the backdrop.
    Element buttons = ui::row({ui::horizontal_space(), dialog_button("Close", msg::CloseInformation{},
                                                                     secondary_button_style)})
                          .width(Fill)
                          .align_y(Alignment::Center);
    Element card = ui::container(ui::column({dialog_body(info, n, pulse), std::move(buttons)}).spacing(18).width(Fill))
                       .width(440)
                       .padding(20)
                       .style(modal_card_style(n));
    Element placed = ui::container(std::move(card))
                         .width(Fill)
                         .height(Fill)
                         .center()
                         .padding({8 * (1 - n), 0, 0, 0});
    return ui::stack({backdrop(dialog_backdrop_style(n), msg::CloseInformation{}), std::move(placed)})
        .width(Fill)
        .height(Fill);
}

Element ocr_json_editor_panel(const JsonEditor& editor, float n) {
    Element heading =
        ui::column({ui::text("OCR text · " + std::to_string(editor.pages_with_text) + " of " +
                             std::to_string(editor.page_count) + " pages")
                        .size(17)
                        .weight(Weight::Bold)
                        .color(Color::white.with_alpha(n)),
                    ui::text("Page number, then the bubble numbers shown on the page. ⌘/Ctrl+Enter applies, Esc "
                             "cancels.")
                        .size(12)
                        .color(hex("#909090", n))})
            .spacing(6);
    // The id must match kJsonEditorId, which update_recognition focuses after opening, on failed
    // apply and on backdrop press.
    Element input = ui::text_editor(editor.content)
                        .id("ocr-json")
                        .font(ui::Font::mono())
                        .size(13)
                        .line_height(1.3f)
                        .width(Fill)
                        .height(Fill)
                        .padding(10)
                        .style(json_editor_style)
                        .key_binding(json_editor_key_closure)
                        .on_action(ocr_json_editor_action_message);
    // The error line appears only after an apply has failed, and disappears when the panel is
    // reopened.
    Element error = editor.error ? Element(ui::text(*editor.error).size(12).color(hex("#F87171", n))) : ui::none();
    Element buttons = ui::row({ui::horizontal_space(),
                               dialog_button("Cancel", msg::CancelOcrJsonEditor{}, secondary_button_style),
                               dialog_button("Apply", msg::ApplyOcrJsonEditor{}, primary_button_style)})
                          .spacing(8)
                          .width(Fill)
                          .align_y(Alignment::Center);
    Element card = ui::container(ui::column({std::move(heading), std::move(input), std::move(error), std::move(buttons)})
                                     .spacing(14)
                                     .width(Fill)
                                     .height(Fill))
                       .width(440)
                       .height(Fill)
                       .padding(20)
                       .style(modal_card_style(n));
    Element placed = ui::container(std::move(card))
                         .width(Fill)
                         .height(Fill)
                         .align_x(Alignment::End)
                         .padding({16, 16 - 12 * (1 - n), 16, 16});
    // A press outside the panel refocuses the editor rather than closing it; only Cancel or Escape
    // discards the text.
    return ui::stack({backdrop(editor_backdrop_style(n), msg::FocusOcrJsonEditor{}), std::move(placed)})
        .width(Fill)
        .height(Fill);
}

}  // namespace fg
