#pragma once
// The application's view: the whole window built from the state.

#include "ui/element.hpp"

namespace fg {

struct App;

// Screen, context menu, modal and the screen-change overlay, bottom to top.
ui::Element view(const App& app);

// 0..1 with a period of 1.4 s from `started_at`; 0.5 before it.
float pulse_at(const App& app);

}  // namespace fg
