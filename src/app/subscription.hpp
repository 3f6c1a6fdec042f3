#pragma once
// The outside events the application listens to.

#include "app/app.hpp"
#include "ui/runtime/subscription.hpp"

namespace fg {

// Keyboard, cursor and window always; frame ticks only while `needs_frames`.
ui::Subscription subscription(const App& app);

// True while something on screen animates or waits, judged at `app.now`.
bool needs_frames(const App& app);

}  // namespace fg
