#include "ui/runtime/run.hpp"

#include <cstdio>
#include <exception>
#include <expected>
#include <memory>
#include <mutex>

#include "ui/runtime/dialog.hpp"
#include "ui/runtime/executor.hpp"
#include "ui/runtime/host.hpp"

namespace ui {
namespace {

// Lives as long as any job might post to it: answers that come after the
// window is gone are dropped.
class Loop final : public TaskHost {
 public:
  explicit Loop(Application app) : app_(std::move(app)), title_(app_.window.title) {}

  void attach(Window* window) {
    std::lock_guard lock(mutex_);
    window_ = window;
  }

  void post(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    if (window_) window_->post(std::move(fn));
  }
  void deliver(Message message) override { handle(std::move(message)); }
  void operate(const Operation& op) override { window_->operate(op); }
  Size window_size() override { return window_->size(); }
  void open_dialog(const DialogRequest& request, std::function<void(DialogAnswer)> answer) override {
    show_dialog(window_->native_parent(), request, std::move(answer));
  }

  void boot() {
    Window& w = *window_;
    w.set_view([this] { return app_.view ? app_.view() : Element(); });
    w.set_on_message([this](Message m) { handle(std::move(m)); });
    w.set_on_event([this](const Event& e, Status s) {
      for (Message& m : subscription_.dispatch(e, s)) handle(std::move(m));
    });
    thread_pools();  // the task runtime exists before the boot
    Task first = app_.boot ? app_.boot() : Task();
    start_task(first, *this, thread_pools());
    refresh();
  }

 private:
  void handle(Message message) {
    Task next;
    try {
      next = app_.update(std::move(message));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "update failed: %s\n", e.what());
    }
    start_task(next, *this, thread_pools());
    window_->request_rebuild();
    refresh();
  }

  void refresh() {
    // Listeners that stay the same keep running; the only one with a cost of
    // its own is the frame clock, on only while listed.
    Subscription next = app_.subscription ? app_.subscription() : Subscription();
    const bool frames = next.wants_frames();
    if (!ticks_known_ || frames != ticks_) window_->set_frame_ticks(frames);
    ticks_known_ = true;
    ticks_ = frames;
    subscription_ = std::move(next);
    std::string title = app_.title ? app_.title() : app_.window.title;
    if (title != title_) window_->set_title(title_ = std::move(title));
  }

  Application app_;
  std::mutex mutex_;
  Window* window_ = nullptr;
  Subscription subscription_;
  bool ticks_known_ = false, ticks_ = false;
  std::string title_;
};

// Runs the loop; the reason as text when the window cannot be made.
std::expected<int, std::string> loop(Application app) {
  const WindowSettings settings = app.window;
  // Leaked on purpose: pool threads may still post to it after the loop ends.
  auto* host = new Loop(std::move(app));
  std::unique_ptr<Window> window;
  try {
    window = std::make_unique<Window>(settings);
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
  host->attach(window.get());
  host->boot();
  const int code = window->run();
  host->attach(nullptr);
  return code;
}

}  // namespace

std::string run(Application app) {
  auto code = loop(std::move(app));
  if (!code) return code.error();
  exit_process(*code);
}

int run_window(Application app) {
  auto code = loop(std::move(app));
  if (!code) {
    std::fprintf(stderr, "%s\n", code.error().c_str());
    return 1;
  }
  return *code;
}

}  // namespace ui
