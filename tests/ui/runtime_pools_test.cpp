/*
 * Checks the runtime's thread pools in three ways. First, heavy-lane jobs run on a threaded
 * ManualRuntime must each answer exactly once, and the peak count recorded by Overlap must not
 * exceed `heavy_max`. Second, blocking jobs that all wait for one another can finish only if the
 * blocking pool adds threads beyond `workers`. Third, the test binary starts a copy of itself that
 * calls `ui::exit_process` while a blocking job sleeps, then checks the child's exit code, how
 * long it ran and its flushed output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <numeric>
#include <sstream>
#include <thread>

#include "common/test_env.hpp"
#include "ui/runtime/executor.hpp"
#include "ui/runtime/manual.hpp"
#include "ui/runtime/task.hpp"

namespace {

using namespace std::chrono_literals;

// Counts how many of a group of jobs run at the same time.
struct Overlap {
  std::atomic<int> now{0}, most{0};
  // Raises `most` to the new count with a compare-exchange loop; on failure m is reloaded, so the
  // loop ends once `most` is at least n. For example, if most is 2 and two threads reach n=3 and
  // n=4, most ends at 4 in either order.
  void enter() {
    int n = ++now;
    int m = most.load();
    while (n > m && !most.compare_exchange_weak(m, n)) {}
  }
  void leave() { --now; }
};

TEST(Pools, HeavyLaneCapsRunningJobsAndAnswersAll) {
  const auto limits = ui::pool_limits();
  EXPECT_EQ(limits.blocking_max, 512u);
  EXPECT_GE(limits.heavy_max, 1u);

  Overlap overlap;
  // Three times the cap plus two, e.g. a cap of 4 gives 14 jobs, so the lane must queue work and
  // any excess concurrency would show in `overlap.most`.
  const int jobs = static_cast<int>(limits.heavy_max) * 3 + 2;
  std::vector<ui::Task> tasks;
  for (int i = 0; i < jobs; ++i)
    tasks.push_back(ui::Task::job(
        [&overlap, i] {
          overlap.enter();
          // Holds each job inside enter/leave long enough that jobs started beyond the cap would
          // overlap and be counted.
          std::this_thread::sleep_for(5ms);
          overlap.leave();
          return i;
        },
        [](ui::Joined<int> r) -> ui::Message { return r.value_or(-1); }, ui::Lane::Heavy));
  auto got = ui::ManualRuntime({.threads = true}).run(ui::Task::batch(std::move(tasks)));

  std::vector<int> ids;
  for (auto& m : got) ids.push_back(std::any_cast<int>(m));
  // Threaded answers arrive in completion order, so they are sorted before comparing with
  // 0..jobs-1; a lost or duplicated answer still fails the comparison.
  std::sort(ids.begin(), ids.end());
  std::vector<int> want(jobs);
  std::iota(want.begin(), want.end(), 0);
  EXPECT_EQ(ids, want);
  EXPECT_LE(overlap.most.load(), static_cast<int>(limits.heavy_max));
}

// Blocking jobs that wait for each other finish only when the pool grows past
// the number of processors.
TEST(Pools, BlockingPoolGrowsOnDemand) {
  // Far more jobs than workers, so the jobs cannot all be waiting at once unless the pool grows.
  const int jobs = static_cast<int>(ui::pool_limits().workers) * 4 + 8;
  std::mutex mutex;
  std::condition_variable cv;
  int arrived = 0;
  std::vector<ui::Task> tasks;
  for (int i = 0; i < jobs; ++i)
    tasks.push_back(ui::Task::job(
        [&] {
          std::unique_lock lock(mutex);
          ++arrived;
          cv.notify_all();
          // Each job keeps its thread until every job has arrived; if the pool stops growing, the
          // waits time out after 20 s, return false and fail the check below.
          return cv.wait_for(lock, 20s, [&] { return arrived == jobs; });
        },
        [](ui::Joined<bool> r) -> ui::Message { return r.value_or(false); }));
  auto got = ui::ManualRuntime({.threads = true}).run(ui::Task::batch(std::move(tasks)));
  ASSERT_EQ(got.size(), static_cast<std::size_t>(jobs));
  for (auto& m : got) EXPECT_TRUE(std::any_cast<bool>(m));
}

// Run in a child process by the test below: a job is stuck when the program
// leaves, and leaving must neither wait for it nor lose buffered output.
TEST(ExitPath, ChildBody) {
  // The parent sets this variable, so a normal test run skips this body.
  if (!std::getenv("FG_RUNTIME_EXIT_CHILD")) GTEST_SKIP() << "runs only as a child";
  std::atomic<bool> started{false};
  ui::thread_pools().spawn_blocking(ui::Lane::Blocking, [&started] {
    started = true;
    std::this_thread::sleep_for(120s);
  });
  while (!started) std::this_thread::sleep_for(1ms);
  // No newline or flush, so the text stays in stdout's buffer and reaches the file only if
  // exit_process flushes it.
  std::fputs("buffered-before-exit", stdout);
  ui::exit_process(7);
}

TEST(ExitPath, EndsAtOnceWithAJobStillRunning) {
  char self[4096];
  // readlink does not write a terminating NUL, hence the room left by `sizeof self - 1` and the
  // assignment below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  const auto out = fgtest::temp_dir("exit") / "out.txt";
  // The variable and the filter run only ChildBody in the child, and both its output streams go to
  // out.txt.
  const std::string command = "FG_RUNTIME_EXIT_CHILD=1 '" + std::string(self) +
                              "' --gtest_filter=ExitPath.ChildBody > '" + out.string() + "' 2>&1";
  const auto t0 = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const auto elapsed = std::chrono::steady_clock::now() - t0;

  // std::system returns a wait status; WIFEXITED rules out the child dying from a signal before
  // reading the code.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_LT(elapsed, 60s);  // the job sleeps for 120 s
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_NE(text.str().find("buffered-before-exit"), std::string::npos) << text.str();
}

}  // namespace
