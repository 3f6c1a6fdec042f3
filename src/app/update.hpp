#pragma once
// `update` is the only code that changes the application state.

#include <optional>

#include "app/app.hpp"
#include "app/context_menu.hpp"
#include "app/message.hpp"
#include "ui/runtime/task.hpp"

namespace fg {

// What the toolkit calls: `update` plus the screen transition when the kind
// of screen changed.
ui::Task update_with_transition(App& app, Message message);

// Dispatches to the library, reader and recognition handlers.
ui::Task update(App& app, Message message);

// The three handlers; each takes only the messages it owns.
ui::Task update_library(App& app, Message& message);
ui::Task update_reader(App& app, Message& message);
ui::Task update_recognition(App& app, Message& message);

enum class Handler { Library, Reader, Recognition };
Handler handler_of(const Message& message);

// Opens `menu` at the cursor and restarts the menu's opening animation.
void open_context_menu(App& app, ContextMenu menu);

// Hidden boxes of that page in the reader's results; 0 without a reader.
std::uint64_t count_flagged_records(const std::optional<ReaderState>& reader,
                                    std::uint64_t page);

}  // namespace fg
