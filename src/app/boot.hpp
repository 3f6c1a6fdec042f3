#pragma once
// The initial state and the first tasks.

#include <utility>

#include "app/app.hpp"
#include "ui/runtime/task.hpp"

namespace fg {

// The initial App and one batch: load the library, load the preferences,
// query the window size (in that order; nothing orders their answers).
std::pair<App, ui::Task> boot();

}  // namespace fg
