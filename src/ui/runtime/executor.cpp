/*
 * start_task walks a task's node tree: batches recurse, immediate messages, operations and
 * window-size reads are posted to the host, jobs run on a worker and may continue on a blocking
 * lane, and dialogs open from a posted callback. Other than a batch, each node calls host.begin()
 * before it starts, and its host.end() runs in a posted callback after any message is delivered,
 * so the host can count work in flight.
 */
#include "ui/runtime/executor.hpp"

#include <cstdio>
#include <exception>

#include "ui/runtime/panic.hpp"
#include "ui/runtime/task_node.hpp"

namespace ui {
namespace {

// A fault outside a blocking job has no message to map to; it must not take
// the program down or leave the work counted as running.
void report(const char* where, std::exception_ptr thrown) {
  std::string text = panic_text(next_task_number(), thrown);
  std::fprintf(stderr, "%s: %s\n", where, text.c_str());
}

void answer(TaskHost& host, Message message) {
  // Delivery and end share one callback, so the message arrives before the work is counted as
  // finished. The host is held by reference and must outlive all posted work.
  host.post([&host, m = std::move(message)]() mutable {
    host.deliver(std::move(m));
    host.end();
  });
}

void finish_silently(TaskHost& host) {
  host.post([&host] { host.end(); });
}

void run_blocking(Step step, TaskHost& host, Scheduler& scheduler) {
  // The number is taken before spawning, so a fault in the work is reported under it.
  const std::uint64_t number = next_task_number();
  scheduler.spawn_blocking(step.lane, [step = std::move(step), number, &host]() mutable {
    Joined<Step::Erased> result = std::unexpected(std::string());
    try {
      result = step.work();
    } catch (...) {
      result = std::unexpected(panic_text(number, std::current_exception()));
    }
    // The work is dropped before mapping, which releases whatever it captured.
    step.work = nullptr;
    try {
      // If mapping or posting throws, the fault is printed and the work still ends, without a
      // message.
      answer(host, step.map(std::move(result)));
    } catch (...) {
      report("task answer failed", std::current_exception());
      finish_silently(host);
    }
  });
}

void run_job(const Task::Node::Job& job, TaskHost& host, Scheduler& scheduler) {
  host.begin();
  // A ready step is answered at once; a step missing work or map ends with no message.
  scheduler.spawn_worker([in_task = job.in_task, &host, &scheduler] {
    Step step;
    try {
      step = in_task();
    } catch (...) {
      report("task step failed", std::current_exception());
      return finish_silently(host);
    }
    if (step.ready) return answer(host, std::move(*step.ready));
    if (!step.work || !step.map) return finish_silently(host);
    run_blocking(std::move(step), host, scheduler);
  });
}

void run_dialog(const Task::Node::Dialog& dialog, TaskHost& host, Scheduler& scheduler) {
  host.begin();
  // The dialog opens from a posted callback, so it runs on the host's thread; the follow-up task
  // starts before end, and end runs even if then throws.
  host.post([dialog, &host, &scheduler] {
    host.open_dialog(dialog.request, [then = dialog.then, &host, &scheduler](DialogAnswer a) {
      try {
        start_task(then(std::move(a)), host, scheduler);
      } catch (...) {
        report("dialog answer failed", std::current_exception());
      }
      host.end();
    });
  });
}

}  // namespace

void start_task(const Task& task, TaskHost& host, Scheduler& scheduler) {
  const Task::Node* node = task.node();
  // An empty task starts nothing and calls no begin.
  if (!node) return;
  struct Visitor {
    TaskHost& host;
    Scheduler& scheduler;
    void operator()(const Task::Node::Batch& b) const {
      // A batch starts its children in order and has no begin or end of its own.
      for (const Task& t : b.tasks) start_task(t, host, scheduler);
    }
    void operator()(const Task::Node::Immediate& i) const {
      host.begin();
      answer(host, i.message);
    }
    void operator()(const Task::Node::Job& j) const { run_job(j, host, scheduler); }
    void operator()(const Task::Node::Operate& o) const {
      // After the view this update leads to, so a widget it adds can be found.
      host.begin();
      host.post([op = o.op, h = &host] {
        h->operate(*op);
        h->end();
      });
    }
    void operator()(const Task::Node::WindowSize& w) const {
      host.begin();
      host.post([map = w.map, h = &host] {
        // The size is read on the host's thread when the callback runs, not when the task starts.
        const Size size = h->window_size();
        Message m;
        try {
          m = map(size.width, size.height);
        } catch (...) {
          report("task answer failed", std::current_exception());
          return h->end();
        }
        h->deliver(std::move(m));
        h->end();
      });
    }
    void operator()(const Task::Node::Dialog& d) const { run_dialog(d, host, scheduler); }
  };
  std::visit(Visitor{host, scheduler}, node->body);
}

}  // namespace ui
