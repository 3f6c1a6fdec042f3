#pragma once
// Application messages cross the toolkit as opaque values; this is the one
// place where they are wrapped and unwrapped.

#include <any>

#include "app/message.hpp"
#include "ui/message.hpp"

namespace fg {

inline ui::Message to_ui(Message message) { return ui::Message(std::move(message)); }

// Null when the value is not an application message.
inline const Message* from_ui(const ui::Message& message) {
    return std::any_cast<Message>(&message);
}

}  // namespace fg
