/*
 * Runs ui::run_window on Applications assembled from boot, update, view and subscription
 * callbacks. Messages produced by tasks reach update, which may return follow-up Tasks. Each run
 * ends when close_soon closes all windows from a timer, after which run_window must return 0. A
 * shared Log records the messages, view builds and frame ticks seen during the run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>

#include "ui/runtime/dialog.hpp"
#include "ui/runtime/run.hpp"
#include "ui/widgets.hpp"

namespace {

using ui::Message;
using ui::Task;

// Messages are std::any, so any_cast throws if one is not a std::string.
std::string text_of(const Message& m) { return std::any_cast<std::string>(m); }

// The timer defers the close to the event loop, so it happens after the current update has
// returned.
void close_soon(int ms = 0) {
  QTimer::singleShot(ms, [] { QApplication::closeAllWindows(); });
}

// The job returns text, and the Joined result becomes that text, or "error" when the job failed.
Task answer_job(std::string text) {
  return Task::job([text] { return text; },
                   [](ui::Joined<std::string> r) -> Message { return r.value_or("error"); });
}

struct Log {
  std::vector<std::string> messages;
  int views = 0;
  int ticks = 0;
};

ui::Application base_app(std::shared_ptr<Log> log) {
  ui::Application app;
  app.window.size = {640, 480};
  app.window.title = "farrowglint";
  app.view = [log] {
    ++log->views;
    return ui::Element(ui::text("hello"));
  };
  return app;
}

// The three boot tasks may answer in any order, which is why they are sorted before comparing. The
// window size task reports 640x480 from app.window.size. The third message triggers a follow-up,
// and the fourth closes the window.
TEST(RunLoop, BootTasksAnswerThroughUpdateAndRebuildTheView) {
  auto log = std::make_shared<Log>();
  ui::Application app = base_app(log);
  app.boot = [] {
    return Task::batch({answer_job("library"), Task::done(std::string("prefs")),
                        Task::window_size([](float w, float h) -> Message {
                          return std::to_string(int(w)) + "x" + std::to_string(int(h));
                        })});
  };
  app.update = [log](Message m) -> Task {
    log->messages.push_back(text_of(m));
    if (log->messages.size() == 3) return Task::done(std::string("follow-up"));
    if (log->messages.size() == 4) close_soon();
    return Task::none();
  };
  EXPECT_EQ(ui::run_window(app), 0);

  ASSERT_EQ(log->messages.size(), 4u);
  std::vector<std::string> boot(log->messages.begin(), log->messages.begin() + 3);
  std::sort(boot.begin(), boot.end());
  EXPECT_EQ(boot, (std::vector<std::string>{"640x480", "library", "prefs"}));
  EXPECT_EQ(log->messages[3], "follow-up");
  EXPECT_GE(log->views, 1);
}

// Frames come only while the subscription lists them.
TEST(RunLoop, FrameTicksStopWhenUnsubscribed) {
  // Static so the captureless update and subscription lambdas can reach it. It is reassigned
  // before each run.
  static std::shared_ptr<Log> log;
  log = std::make_shared<Log>();
  ui::Application app = base_app(log);
  app.update = [](Message m) -> Task {
    if (text_of(m) == "tick" && ++log->ticks == 3) close_soon(300);
    return Task::none();
  };
  // Frames stop once three ticks are counted. The close waits 300 ms, so any frames still arriving
  // would raise ticks above 3.
  app.subscription = [] {
    if (log->ticks >= 3) return ui::Subscription::none();
    return ui::Subscription::frames(
        [](std::chrono::steady_clock::time_point) -> Message { return std::string("tick"); });
  };
  EXPECT_EQ(ui::run_window(app), 0);
  EXPECT_EQ(log->ticks, 3);
}

TEST(RunLoop, DialogStepGoesThroughTheSeam) {
  auto log = std::make_shared<Log>();
  // Answers 10 ms later on a timer, which shows that the run loop keeps going while the dialog is
  // pending.
  ui::set_dialog_seam([](const ui::DialogRequest& r, ui::DialogAnswerFn answer) {
    // Answered later, as a user would, while the loop keeps running.
    QTimer::singleShot(10, [answer, title = r.title] {
      answer(std::filesystem::path("/picked/" + title));
    });
  });
  ui::Application app = base_app(log);
  app.boot = [] {
    // The answer's path becomes the message text. a is dereferenced without checking, which relies
    // on the seam always answering with a path.
    return Task::dialog({.kind = ui::DialogKind::PickFolder, .title = "folder"},
                        [](ui::DialogAnswer a) { return Task::done(a->string()); });
  };
  app.update = [log](Message m) -> Task {
    log->messages.push_back(text_of(m));
    close_soon();
    return Task::none();
  };
  EXPECT_EQ(ui::run_window(app), 0);
  // Clears the seam so later tests reach Qt.
  ui::set_dialog_seam({});
  EXPECT_EQ(log->messages, std::vector<std::string>{"/picked/folder"});
}

}  // namespace
