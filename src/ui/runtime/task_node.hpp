#pragma once
// The inside of a task, read only by the runtime.

#include <variant>

#include "ui/runtime/task.hpp"

namespace ui {

struct Task::Node {
  struct Batch {
    std::vector<Task> tasks;
  };
  struct Immediate {
    Message message;
  };
  struct Job {
    std::function<Step()> in_task;
  };
  struct Operate {
    std::shared_ptr<const ui::Operation> op;
  };
  struct WindowSize {
    std::function<Message(float, float)> map;
  };
  struct Dialog {
    DialogRequest request;
    std::function<Task(DialogAnswer)> then;
  };
  std::variant<Batch, Immediate, Job, Operate, WindowSize, Dialog> body;
};

}  // namespace ui
