#pragma once
// Small helpers for the toolkit's tests: a user interface over the deterministic text
// engine, events, and reading back laid-out bounds.
#include <any>
#include <string>
#include <vector>

#include "ui/recording_renderer.hpp"
#include "ui/ui.hpp"
#include "ui/user_interface.hpp"

namespace uitest {

struct Harness {
  ui::ApproxTextEngine text;
  ui::UserInterface ui;
  ui::Clock::time_point now = ui::Clock::now();
  std::vector<ui::Message> messages;
  ui::RecordingRenderer* last = nullptr;
  std::unique_ptr<ui::RecordingRenderer> rec;

  explicit Harness(ui::Size size) : ui(text, size) {}
  template <class F>
  void view(F f) { ui.set_view(std::move(f)); }

  ui::Status send(const ui::Event& e, ui::Clipboard* clip = nullptr) {
    ui::Shell shell(now, clip);
    auto s = ui.dispatch(e, shell);
    for (auto& m : shell.messages()) messages.push_back(std::move(m));
    return s;
  }
  void move(float x, float y) { send(ui::CursorMoved{{x, y}}); }
  ui::Status press(ui::MouseButton b = ui::MouseButton::Left) { return send(ui::ButtonPressed{b}); }
  ui::Status release(ui::MouseButton b = ui::MouseButton::Left) { return send(ui::ButtonReleased{b}); }
  ui::Status click(float x, float y, ui::MouseButton b = ui::MouseButton::Left) {
    move(x, y);
    auto s = press(b);
    release(b);
    return s;
  }
  ui::RecordingRenderer& draw() {
    rec = std::make_unique<ui::RecordingRenderer>(text);
    ui.draw(*rec, now);
    return *rec;
  }
  // Messages as strings (tests publish std::string messages).
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages)
      if (auto* s = std::any_cast<std::string>(&m)) out.push_back(*s);
    return out;
  }
};

// The bounds of the node reached by following child indices from the root.
inline ui::Rect bounds_at(const ui::Node& root, std::initializer_list<std::size_t> path) {
  ui::Layout l(root);
  for (auto i : path) l = l.child(i);
  return l.bounds();
}

}  // namespace uitest
