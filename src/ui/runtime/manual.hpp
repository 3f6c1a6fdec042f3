#pragma once
// Runs tasks without a window, as a manual event loop for tests: run the task
// `update` returned, feed the messages back to `update`, run the next task.

#include <functional>
#include <memory>
#include <vector>

#include "ui/geometry.hpp"
#include "ui/runtime/task.hpp"

namespace ui {

class ManualRuntime {
 public:
  using DialogResponder = std::function<DialogAnswer(const DialogRequest&)>;
  struct Options {
    Size window{1280, 800};     // what the window-size query answers
    DialogResponder dialogs;    // unset: every dialog is dismissed
    // Run jobs on the real thread pools with answers through a queue, instead
    // of everything at once on the calling thread (batch order).
    bool threads = false;
  };

  ManualRuntime();
  explicit ManualRuntime(Options options);
  ~ManualRuntime();

  // Runs `task` and everything it leads to; the messages in delivery order.
  std::vector<Message> run(const Task& task);

  // A manual event loop: runs `task`, hands every answer to `update` and runs
  // the task it returns, until no work is left; the messages in the order
  // `update` saw them.
  std::vector<Message> settle(const Task& task, const std::function<Task(Message)>& update);

  // Everything run so far.
  const std::vector<Operation>& operations() const;
  const std::vector<DialogRequest>& dialogs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One run with the default options.
std::vector<Message> run_task(const Task& task);

}  // namespace ui
