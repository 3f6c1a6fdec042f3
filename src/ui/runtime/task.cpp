/*
 * Builds tasks as immutable nodes held by a shared pointer, so copying a Task shares its node, and
 * the none task is simply a null pointer. Each factory wraps its payload in one alternative of
 * Node's body. The accessors read it back and give null, or an empty list, when the task is of
 * another kind.
 */
#include "ui/runtime/task.hpp"

#include "ui/runtime/task_node.hpp"

namespace ui {

Step Step::answer(Message message) {
  Step step;
  step.ready = std::move(message);
  return step;
}

// No ready message is set, which is how a job step differs from an answer step.
Step Step::erased(Lane lane, std::function<Erased()> work,
                  std::function<Message(Joined<Erased>)> map) {
  Step step;
  step.lane = lane;
  step.work = std::move(work);
  step.map = std::move(map);
  return step;
}

Task::Task() = default;
Task::Task(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

Task Task::none() { return Task(); }

Task Task::batch(std::vector<Task> tasks) {
  return Task(std::make_shared<const Node>(Node{Node::Batch{std::move(tasks)}}));
}

Task Task::done(Message message) {
  return Task(std::make_shared<const Node>(Node{Node::Immediate{std::move(message)}}));
}

Task Task::operation(ui::Operation op) {
  return Task(std::make_shared<const Node>(
      Node{Node::Operate{std::make_shared<const ui::Operation>(std::move(op))}}));
}

Task Task::window_size(std::function<Message(float, float)> map) {
  return Task(std::make_shared<const Node>(Node{Node::WindowSize{std::move(map)}}));
}

Task Task::steps(std::function<Step()> in_task) {
  return Task(std::make_shared<const Node>(Node{Node::Job{std::move(in_task)}}));
}

Task Task::perform(std::function<Message()> in_task) {
  // perform is a steps task whose only step is the ready answer that fn returns.
  return steps([fn = std::move(in_task)] { return Step::answer(fn()); });
}

Task Task::dialog(DialogRequest request, std::function<Task(DialogAnswer)> then) {
  return Task(std::make_shared<const Node>(
      Node{Node::Dialog{std::move(request), std::move(then)}}));
}

Task::Kind Task::kind() const {
  if (!node_) return Kind::None;
  // The indices follow the order of Node's body alternatives: Batch, Immediate, Job, Operate,
  // WindowSize, then Dialog. Reordering that variant changes what these return.
  switch (node_->body.index()) {
    case 0: return Kind::Batch;
    case 1: return Kind::Immediate;
    case 2: return Kind::Job;
    case 3: return Kind::Operation;
    case 4: return Kind::WindowSize;
    default: return Kind::Dialog;
  }
}

const std::vector<Task>& Task::tasks() const {
  // A static empty vector keeps the returned reference valid for tasks that are not batches.
  static const std::vector<Task> empty;
  if (auto* b = node_ ? std::get_if<Node::Batch>(&node_->body) : nullptr) return b->tasks;
  return empty;
}

const Message* Task::message() const {
  auto* i = node_ ? std::get_if<Node::Immediate>(&node_->body) : nullptr;
  return i ? &i->message : nullptr;
}

const ui::Operation* Task::operation() const {
  auto* o = node_ ? std::get_if<Node::Operate>(&node_->body) : nullptr;
  return o ? o->op.get() : nullptr;
}

const DialogRequest* Task::dialog_request() const {
  auto* d = node_ ? std::get_if<Node::Dialog>(&node_->body) : nullptr;
  return d ? &d->request : nullptr;
}

}  // namespace ui
