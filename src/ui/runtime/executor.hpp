#pragma once
// Runs tasks: in-task steps on worker threads (one per processor), blocking
// jobs on a pool that grows on demand to 512 threads (idle threads end after a
// while), heavy jobs through a lane of about one per core. Every answer goes
// to the main thread through the host's `post`.

#include <cstddef>
#include <functional>

#include "ui/runtime/host.hpp"
#include "ui/runtime/task.hpp"

namespace ui {

// Where the work of a task runs. The threaded scheduler is process-wide and
// never destroyed: at exit its threads are abandoned, never joined.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void spawn_worker(std::function<void()> fn) = 0;
  virtual void spawn_blocking(Lane lane, std::function<void()> fn) = 0;
};

Scheduler& thread_pools();
// Runs everything at once on the calling thread (tests).
Scheduler& inline_scheduler();

// Starts every part of `task`; called on the main thread.
void start_task(const Task& task, TaskHost& host, Scheduler& scheduler);

struct PoolLimits {
  std::size_t workers;        // processors
  std::size_t blocking_max;   // 512
  std::size_t heavy_max;      // about the core count
};
PoolLimits pool_limits();

// Flushes standard output and ends the process at once, so that no pool
// thread is joined or destroyed under a running job.
[[noreturn]] void exit_process(int code);

}  // namespace ui
