/*
 * Tests the Task kinds through ManualRuntime and run_task. One parameterized test runs every kind
 * both inline and on threads, sorting threaded answers because they arrive in completion order.
 * Other tests inspect batches and window operations, drive the settle loop that feeds answers back
 * into an update function, and pass move-only job results. They also check that a throwing in-task
 * step ends without hanging, and that dialogs are answered through a configurable callback whose
 * task then runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/runtime/manual.hpp"
#include "ui/runtime/task.hpp"

namespace {

using ui::Joined;
using ui::Message;
using ui::Task;

std::vector<std::string> texts(const std::vector<Message>& messages) {
  std::vector<std::string> out;
  for (const Message& m : messages) out.push_back(std::any_cast<std::string>(m));
  return out;
}

Task answer_job(std::string text, ui::Lane lane = ui::Lane::Blocking) {
  return Task::job([text] { return text; },
                   [](Joined<std::string> r) -> Message { return r ? *r : "error: " + r.error(); },
                   lane);
}

struct KindCase {
  const char* name;
  Task task;
  std::vector<std::string> answers;  // in batch order
};

class TaskKinds : public testing::TestWithParam<bool> {};

TEST_P(TaskKinds, EachKindAnswersOnceAndOperationsNone) {
  const bool threads = GetParam();
  // Answers are listed in batch order; none, default and operations produce no answer.
  std::vector<KindCase> cases = {
      {"none", Task::none(), {}},
      {"default", Task(), {}},
      {"immediate", Task::done(std::string("now")), {"now"}},
      {"job", answer_job("cover"), {"cover"}},
      {"heavy job", answer_job("page", ui::Lane::Heavy), {"page"}},
      {"in-task only", Task::perform([] { return Message(std::string("prefs saved")); }), {"prefs saved"}},
      {"in-task ready step", Task::steps([] { return ui::Step::answer(std::string("no dir")); }),
       {"no dir"}},
      {"in-task then blocking",
       Task::steps([] {
         std::string path = "/built/in/task";
         // The step returns a blocking job; "/built/in/task" has 14 characters, so the answer is
         // "14".
         return ui::Step::blocking([path] { return path.size(); },
                                   [](Joined<std::size_t> n) -> Message {
                                     return std::to_string(n.value_or(0));
                                   });
       }),
       {"14"}},
      {"window size",
       Task::window_size([](float w, float h) -> Message {
         return std::to_string(int(w)) + "x" + std::to_string(int(h));
       }),
       {"1280x800"}},
      {"operation", Task::operation(ui::Focus{"ocr-editor"}), {}},
      {"batch",
       Task::batch({answer_job("a"), Task::none(), Task::done(std::string("b")),
                    Task::operation(ui::ScrollBy{"reader-scroll", 0, 40}),
                    Task::batch({answer_job("c"), Task::done(std::string("d"))})}),
       {"a", "b", "c", "d"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh runtime per case keeps recorded operations and dialogs from carrying over.
    ui::ManualRuntime runtime({.threads = threads});
    std::vector<std::string> got = texts(runtime.run(c.task));
    std::vector<std::string> want = c.answers;
    if (threads) {  // answers come in completion order
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
    }
    EXPECT_EQ(got, want);
  }
}

// The name generator suffixes instances with Inline or Threads.
INSTANTIATE_TEST_SUITE_P(Runtime, TaskKinds, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threads" : "Inline"; });

TEST(Task, OperationsReachTheWindowAndAreInspectable) {
  Task op = Task::operation(ui::ScrollTo{"chapter-list-scroll", std::nullopt, 120.f});
  ASSERT_EQ(op.kind(), Task::Kind::Operation);
  ASSERT_NE(op.operation(), nullptr);
  EXPECT_EQ(std::get<ui::ScrollTo>(*op.operation()).id, "chapter-list-scroll");

  ui::ManualRuntime runtime;
  // Operations yield no messages but are recorded in order, so index 1 is the Focus.
  EXPECT_TRUE(runtime.run(Task::batch({op, Task::operation(ui::Focus{"ocr-json"})})).empty());
  ASSERT_EQ(runtime.operations().size(), 2u);
  EXPECT_EQ(std::get<ui::Focus>(runtime.operations()[1]).id, "ocr-json");
}

TEST(Task, BatchIsInspectableInOrder) {
  Task boot = Task::batch({answer_job("library"), answer_job("prefs"),
                           Task::window_size([](float, float) -> Message { return 0; })});
  ASSERT_EQ(boot.kind(), Task::Kind::Batch);
  ASSERT_EQ(boot.tasks().size(), 3u);
  EXPECT_EQ(boot.tasks()[0].kind(), Task::Kind::Job);
  EXPECT_EQ(boot.tasks()[2].kind(), Task::Kind::WindowSize);
  // run_task runs a single sub-task without a ManualRuntime.
  EXPECT_EQ(texts(ui::run_task(boot.tasks()[1])), std::vector<std::string>{"prefs"});
  // An immediate task exposes its message before running.
  EXPECT_EQ(std::any_cast<int>(*Task::done(7).message()), 7);
}

// update -> task -> answers -> update, as the window's loop does.
TEST(ManualRuntime, SettleFeedsAnswersBackToUpdate) {
  for (bool threads : {false, true}) {
    std::vector<std::string> seen;
    // Maps each answer to the next task: "picked" starts a job and an immediate answer, and
    // "scanned" starts the "saved" job. settle keeps going until no task is left.
    auto update = [&seen](Message m) -> Task {
      const std::string text = std::any_cast<std::string>(m);
      seen.push_back(text);
      if (text == "picked") return Task::batch({answer_job("scanned"), Task::done(std::string("scanning"))});
      if (text == "scanned") return answer_job("saved");
      return Task::none();
    };
    ui::ManualRuntime runtime({.threads = threads});
    auto got = texts(runtime.settle(Task::done(std::string("picked")), update));
    // settle returns exactly the messages it passed to update, in the same order.
    EXPECT_EQ(got, seen);
    // Inline, both answers of the batch come before the job started by "scanned", so "saved" is
    // last.
    std::vector<std::string> want = {"picked", "scanned", "scanning", "saved"};
    if (threads) {
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
    }
    EXPECT_EQ(got, want);
  }
}

struct MoveOnly {
  std::string text;
  explicit MoveOnly(std::string t) : text(std::move(t)) {}
  MoveOnly(MoveOnly&&) = default;
  // With the copy constructor deleted, the test compiles only if the result is moved through
  // Joined.
  MoveOnly(const MoveOnly&) = delete;
};

TEST(Task, JobResultMayBeMoveOnly) {
  Task t = Task::job([] { return MoveOnly("pixels"); },
                     [](Joined<MoveOnly> r) -> Message { return r->text; });
  EXPECT_EQ(texts(ui::run_task(t)), std::vector<std::string>{"pixels"});
}

TEST(Task, ThrowingInTaskStepEndsWithoutAnswerOrHang) {
  Task t = Task::batch({Task::perform([]() -> Message { throw std::runtime_error("bad step"); }),
                        Task::done(1)});
  // The throwing step gives no answer, but the batch still yields done(1), and run_task returns.
  EXPECT_EQ(ui::run_task(t).size(), 1u);
}

// The dialog seam: tests answer dialogs; the answer's task then runs.
TEST(Task, DialogAnswersThroughTheSeam) {
  auto picker = [] {
    return Task::dialog({.kind = ui::DialogKind::PickFile,
                         .title = "Pick CBZ/ZIP/CBR/RAR/PDF file",
                         .filter = ui::FileFilter{"Manga files", {"cbz", "zip", "cbr", "rar", "pdf"}}},
                        [](ui::DialogAnswer a) {
                          return Task::done(a ? a->string() : std::string("none"));
                        });
  };
  // The callback plays the user and answers every dialog with a fixed path.
  ui::ManualRuntime chosen({.dialogs = [](const ui::DialogRequest&) -> ui::DialogAnswer {
    return std::filesystem::path("/m/one.cbz");
  }});
  EXPECT_EQ(texts(chosen.run(picker())), std::vector<std::string>{"/m/one.cbz"});
  // The runtime records each DialogRequest, so the title and filter can be checked.
  ASSERT_EQ(chosen.dialogs().size(), 1u);
  EXPECT_EQ(chosen.dialogs()[0].title, "Pick CBZ/ZIP/CBR/RAR/PDF file");
  EXPECT_EQ(chosen.dialogs()[0].filter->extensions.size(), 5u);

  // With no dialog callback the answer is empty, so the picker yields "none".
  ui::ManualRuntime dismissed;
  EXPECT_EQ(texts(dismissed.run(picker())), std::vector<std::string>{"none"});

  // A save flow: the answer's task does its writing as a job.
  Task save = Task::dialog({.kind = ui::DialogKind::SaveFile, .title = "Save Image",
                            .default_name = "page-0001.png"},
                           [](ui::DialogAnswer a) -> Task {
                             if (!a) return Task::done(std::string("cancelled"));
                             return answer_job("wrote " + a->string());
                           });
  ui::ManualRuntime saver({.dialogs = [](const ui::DialogRequest& r) {
                             // Builds the answer from the request's default name, giving
                             // "/out/page-0001.png" for the write job.
                             return ui::DialogAnswer("/out/" + r.default_name);
                           },
                           .threads = true});
  EXPECT_EQ(texts(saver.run(save)), std::vector<std::string>{"wrote /out/page-0001.png"});
  // The same save task, dismissed, answers "cancelled" without starting a job.
  EXPECT_EQ(texts(dismissed.run(save)), std::vector<std::string>{"cancelled"});
}

}  // namespace
