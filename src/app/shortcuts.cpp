/*
 * Turns key presses into reader messages and applies them at once through `update`. Keys do
 * nothing unless a reader is open. While the OCR JSON editor is open, only Escape is mapped, and
 * it cancels the editor instead of closing the reader.
 */
#include "app/shortcuts.hpp"

#include "app/update.hpp"

namespace fg {
namespace {

std::optional<Message> named_shortcut(ui::NamedKey key) {
    switch (key) {
        case ui::NamedKey::Tab: return msg::ToggleToolbar{};
        case ui::NamedKey::Space:
        // Space and the right arrow both turn to the next page.
        case ui::NamedKey::ArrowRight: return msg::NextPage{};
        case ui::NamedKey::ArrowLeft: return msg::PreviousPage{};
        case ui::NamedKey::Escape: return msg::CloseReader{};
        default: return std::nullopt;
    }
}

// Only one-byte (ASCII) characters are shortcuts.
std::optional<Message> character_shortcut(const std::string& text) {
    // Text of more than one byte never matches, so multi-byte characters are never shortcuts.
    if (text.size() != 1) return std::nullopt;
    switch (text[0]) {
        case '+':
        case '=': return msg::ZoomIn{};
        case '-':
        case '_': return msg::ZoomOut{};
        case '0': return msg::ResetZoom{};
        case '1': return msg::SetFitMode{FitMode::OriginalSize};
        // Letter shortcuts accept either case.
        case 'F':
        case 'f': return msg::SetFitMode{FitMode::FitHeight};
        case 'W':
        case 'w': return msg::SetFitMode{FitMode::FitWidth};
        case 'H':
        case 'h': return msg::PreviousPage{};
        case 'L':
        case 'l': return msg::NextPage{};
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Message> shortcut_message(const App& app, const ui::Key& key) {
    if (!app.reader) return std::nullopt;
    // Swallows every other key here, so typing in the JSON editor does not trigger shortcuts.
    if (app.reader->json_editor) {
        if (key.is(ui::NamedKey::Escape)) return msg::CancelOcrJsonEditor{};
        return std::nullopt;
    }
    switch (key.kind) {
        case ui::Key::Kind::Named: return named_shortcut(key.named);
        case ui::Key::Kind::Character: return character_shortcut(key.character);
        case ui::Key::Kind::Unidentified: return std::nullopt;
    }
    return std::nullopt;
}

ui::Task map_key_to_message(App& app, const ui::KeyPressed& press) {
    std::optional<Message> message = shortcut_message(app, press.key);
    if (!message) return ui::Task::none();
    // The mapped message goes straight through `update` on the same `App`, and its task is
    // returned.
    return update(app, std::move(*message));
}

}  // namespace fg
