/*
 * A test host for running tasks without a window. Impl records every message, operation and dialog
 * request. Its run makes the calling thread the main thread: it takes posted functions from a
 * mutex-guarded queue and runs them until the begin/end count of work in flight is back to zero.
 * During settle, each delivered message is also handed to update, and the task it returns is
 * started on the same host and scheduler, so that follow-up work keeps the loop going.
 */
#include "ui/runtime/manual.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "ui/runtime/executor.hpp"
#include "ui/runtime/host.hpp"

namespace ui {

struct ManualRuntime::Impl final : TaskHost {
  explicit Impl(Options o) : options(std::move(o)) {}

  void post(std::function<void()> fn) override {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(fn));
    cv.notify_one();
  }
  void deliver(Message m) override {
    delivered.push_back(m);
    // update is set only inside settle, so a plain run just records the message.
    if (update) start_task(update(std::move(m)), *this, scheduler());
  }
  void operate(const Operation& op) override { operations.push_back(op); }
  Size window_size() override { return options.window; }
  void open_dialog(const DialogRequest& request,
                   std::function<void(DialogAnswer)> answer) override {
    dialogs.push_back(request);
    // The answer comes before open_dialog returns, so no dialog is ever left pending; with no
    // responder the answer is an empty optional, which means dismissed.
    answer(options.dialogs ? options.dialogs(request) : DialogAnswer{});
  }
  void begin() override { ++outstanding; }
  void end() override { --outstanding; }

  Scheduler& scheduler() { return options.threads ? thread_pools() : inline_scheduler(); }

  std::vector<Message> run(const Task& task) {
    delivered.clear();
    start_task(task, *this, scheduler());
    while (outstanding > 0) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return !queue.empty(); });
        fn = std::move(queue.front());
        queue.pop_front();
      }
      fn();
    }
    return std::move(delivered);
  }

  Options options;
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::function<void()>> queue;
  std::atomic<long> outstanding{0};
  std::vector<Message> delivered;
  std::function<Task(Message)> update;
  std::vector<Operation> operations;
  std::vector<DialogRequest> dialogs;
};

ManualRuntime::ManualRuntime() : ManualRuntime(Options{}) {}
ManualRuntime::ManualRuntime(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
ManualRuntime::~ManualRuntime() = default;

std::vector<Message> ManualRuntime::run(const Task& task) { return impl_->run(task); }
std::vector<Message> ManualRuntime::settle(const Task& task,
                                          const std::function<Task(Message)>& update) {
  impl_->update = update;
  std::vector<Message> out;
  try {
    out = impl_->run(task);
  } catch (...) {
    impl_->update = nullptr;
    throw;
  }
  impl_->update = nullptr;
  return out;
}

const std::vector<Operation>& ManualRuntime::operations() const { return impl_->operations; }
const std::vector<DialogRequest>& ManualRuntime::dialogs() const { return impl_->dialogs; }

std::vector<Message> run_task(const Task& task) { return ManualRuntime().run(task); }

}  // namespace ui
