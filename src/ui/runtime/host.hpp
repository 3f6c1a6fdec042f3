#pragma once
// What the runtime needs from the main thread: the window in the program, a
// manual queue in tests.

#include <functional>

#include "ui/geometry.hpp"
#include "ui/runtime/task.hpp"

namespace ui {

class TaskHost {
 public:
  virtual ~TaskHost() = default;
  // Thread-safe: runs `fn` on the main thread on a later turn of the loop.
  virtual void post(std::function<void()> fn) = 0;
  // The rest is called on the main thread only.
  virtual void deliver(Message message) = 0;
  virtual void operate(const Operation& op) = 0;
  virtual Size window_size() = 0;
  // Shows the dialog without blocking and calls `answer` once when it closes.
  virtual void open_dialog(const DialogRequest& request,
                           std::function<void(DialogAnswer)> answer) = 0;
  // Bracket every piece of work in flight (a manual queue knows when it is
  // drained); `end` is called on the main thread.
  virtual void begin() {}
  virtual void end() {}
};

}  // namespace ui
