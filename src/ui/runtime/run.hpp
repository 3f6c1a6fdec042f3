#pragma once
// The run loop: boot, then after each message update -> start the returned
// task -> rebuild the view -> rebuild the subscription (and the title).

#include <functional>
#include <string>

#include "ui/element.hpp"
#include "ui/runtime/subscription.hpp"
#include "ui/runtime/task.hpp"
#include "ui/window.hpp"

namespace ui {

// The application's functions; they close over its state, which lives on the
// main thread. The theme's palette comes with the window settings.
struct Application {
  WindowSettings window;
  std::function<Task()> boot;  // called once, before the first frame
  std::function<Task(Message)> update;
  std::function<Element()> view;
  std::function<Subscription()> subscription;
  std::function<std::string()> title;  // unset: the settings' title
};

// Runs the loop until the window closes, then flushes standard output and
// ends the process with that code without waiting for running jobs. Returns
// only when the window cannot be created, with the reason.
std::string run(Application app);

// The same loop, returning the window's exit code instead of ending the
// process (in-process tests). Jobs still running are left to finish; their
// answers are dropped.
int run_window(Application app);

}  // namespace ui
