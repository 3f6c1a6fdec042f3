// The process-wide thread pools. Threads are detached and the pools leaked on
// purpose: the process ends with std::_Exit and never waits for a job.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "ui/runtime/executor.hpp"

namespace ui {
namespace {

using Job = std::function<void()>;

std::size_t processors() { return std::max(1u, std::thread::hardware_concurrency()); }

// A queue served by threads made on demand up to `max`; with an idle timeout
// a thread that found no work for that long ends.
class Pool {
 public:
  Pool(std::size_t max, std::optional<std::chrono::seconds> idle_timeout)
      : max_(max), idle_timeout_(idle_timeout) {}

  void push(Job job) {
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(job));
    if (queue_.size() > waiting_ && threads_ < max_) {
      try {
        std::thread([this] { serve(); }).detach();
        ++threads_;
      } catch (const std::system_error& e) {
        // The job waits for a running thread; with none at all it would hang.
        if (threads_ == 0) std::fprintf(stderr, "cannot start a pool thread: %s\n", e.what());
      }
    }
    cv_.notify_one();
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      while (!queue_.empty()) {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // captured state dies outside the lock
        lock.lock();
      }
      ++waiting_;
      bool woke = true;
      auto has_work = [this] { return !queue_.empty(); };
      if (idle_timeout_) woke = cv_.wait_for(lock, *idle_timeout_, has_work);
      else cv_.wait(lock, has_work);
      --waiting_;
      if (!woke) {
        --threads_;
        return;
      }
    }
  }

  const std::size_t max_;
  const std::optional<std::chrono::seconds> idle_timeout_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  std::size_t threads_ = 0, waiting_ = 0;
};

class ThreadPools final : public Scheduler {
 public:
  ThreadPools()
      : limits_{processors(), 512, processors()},
        workers_(limits_.workers, std::nullopt),
        blocking_(limits_.blocking_max, std::chrono::seconds(10)) {}

  void spawn_worker(Job fn) override { workers_.push(std::move(fn)); }

  void spawn_blocking(Lane lane, Job fn) override {
    if (lane == Lane::Blocking) return blocking_.push(std::move(fn));
    std::unique_lock lock(heavy_mutex_);
    if (heavy_running_ >= limits_.heavy_max) return heavy_queue_.push_back(std::move(fn));
    ++heavy_running_;
    lock.unlock();
    blocking_.push(heavy(std::move(fn)));
  }

  const PoolLimits& limits() const { return limits_; }

 private:
  // Runs `fn`, then hands its slot to the next waiting heavy job.
  Job heavy(Job fn) {
    return [this, fn = std::move(fn)] {
      fn();
      std::unique_lock lock(heavy_mutex_);
      if (heavy_queue_.empty()) {
        --heavy_running_;
        return;
      }
      Job next = std::move(heavy_queue_.front());
      heavy_queue_.pop_front();
      lock.unlock();
      blocking_.push(heavy(std::move(next)));
    };
  }

  PoolLimits limits_;
  Pool workers_;
  Pool blocking_;
  std::mutex heavy_mutex_;
  std::deque<Job> heavy_queue_;
  std::size_t heavy_running_ = 0;
};

ThreadPools& pools() {
  static ThreadPools* instance = new ThreadPools();
  return *instance;
}

class InlineScheduler final : public Scheduler {
 public:
  void spawn_worker(Job fn) override { fn(); }
  void spawn_blocking(Lane, Job fn) override { fn(); }
};

}  // namespace

Scheduler& thread_pools() { return pools(); }

Scheduler& inline_scheduler() {
  static InlineScheduler instance;
  return instance;
}

PoolLimits pool_limits() { return pools().limits(); }

[[noreturn]] void exit_process(int code) {
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace ui
