#pragma once
// Keyboard shortcuts of the reader. Modifiers are not examined: Ctrl+W fits
// the width as W does. Keys captured by a focused editor never come here.

#include <optional>

#include "app/app.hpp"
#include "app/message.hpp"
#include "ui/event.hpp"
#include "ui/runtime/task.hpp"

namespace fg {

// The message a key gives: none without a reader; with the JSON editor open
// only Escape (cancelling the editor); otherwise the reader's table.
std::optional<Message> shortcut_message(const App& app, const ui::Key& key);

// A key press no widget captured: its shortcut handled at once as `update`
// handles the message, else no task.
ui::Task map_key_to_message(App& app, const ui::KeyPressed& press);

}  // namespace fg
