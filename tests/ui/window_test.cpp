// The host window on the offscreen platform: it opens, draws the view, runs posted
// functions on the main thread and reports uncaptured events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "ui/ui.hpp"
#include "ui/window.hpp"

using namespace ui;

TEST(Window, RunsPostedWorkOnTheMainThreadAndReportsEvents) {
  WindowSettings settings;
  settings.size = {640, 480};
  settings.min_size = Size{320, 200};
  settings.title = "test";
  // A 2 by 2 icon given 16 bytes, four per pixel.
  settings.icon = WindowIcon{2, 2, std::vector<std::uint8_t>(16, 255)};
  Window w(settings);
  int views = 0;
  std::vector<std::string> messages;
  bool opened = false;
  w.set_view([&] {
    ++views;
    return Element(text("hello"));
  });
  w.set_on_message([&](Message m) {
    if (auto* s = std::any_cast<std::string>(&m)) messages.push_back(*s);
  });
  w.set_on_event([&](const Event& e, Status) {
    if (std::holds_alternative<WindowOpened>(e)) opened = true;
  });
  const auto main_id = std::this_thread::get_id();
  std::thread::id ran_on;
  // Posts from another thread; the posted function records its thread, requests a rebuild, then
  // posts close, which ends run().
  std::thread worker([&] {
    w.post([&] {
      ran_on = std::this_thread::get_id();
      w.request_rebuild();
      w.post([&] { w.close(); });
    });
  });
  // run() blocks the main thread, processing posts and events until close, and returns 0 here.
  int code = w.run();
  worker.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ran_on, main_id);
  EXPECT_TRUE(opened);
  EXPECT_GE(views, 1);
  EXPECT_EQ(w.size().width, 640);
  EXPECT_NE(w.native_parent(), nullptr);
}

TEST(Window, PostingAfterTheWindowIsGoneDoesNothing) {
  std::function<void(std::function<void()>)> post;
  {
    Window w(WindowSettings{});
    // The poster is kept after the window it came from is destroyed.
    post = w.poster();
  }
  bool ran = false;
  std::thread([&] { post([&] { ran = true; }); }).join();
  // Drains any queued posts; the function posted after the window is gone must not run.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}
