/*
 * Tests how a batched Subscription routes events. app_like joins keyboard, cursor and window
 * listeners, plus a frame listener when animating, and messages() dispatches one event with a
 * capture Status and collects the resulting strings. The case table shows which events reach which
 * listener, and that Captured drops key presses and cursor moves but not window events. A second
 * test checks same_as and wants_frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/runtime/subscription.hpp"

namespace {

using ui::Message;
using ui::Status;
using ui::Subscription;

Message on_key(const ui::Event& e) {
  // Key presses give "press"; releases and modifier changes also reach the keyboard listener and
  // give "key".
  return std::string(std::holds_alternative<ui::KeyPressed>(e) ? "press" : "key");
}
// int(p.x) truncates, so CursorMoved{{12, 3}} yields "cursor 12".
Message on_cursor(ui::Point p) { return "cursor " + std::to_string(int(p.x)); }
Message on_window(const ui::Event& e) {
  // Only a FileDropped puts its path in the message; every other window event gives "window".
  if (auto* d = std::get_if<ui::FileDropped>(&e)) return "dropped " + d->path.string();
  return std::string("window");
}
Message on_frame(std::chrono::steady_clock::time_point) { return std::string("tick"); }

Subscription app_like(bool animating) {
  std::vector<Subscription> all = {Subscription::keyboard(on_key), Subscription::cursor(on_cursor),
                                   Subscription::window(on_window)};
  // The frame listener is the only difference between the two shapes, which is what wants_frames
  // and the FrameTick case distinguish.
  if (animating) all.push_back(Subscription::frames(on_frame));
  return Subscription::batch(std::move(all));
}

std::vector<std::string> messages(const Subscription& s, const ui::Event& e, Status st) {
  std::vector<std::string> out;
  // Every listener here returns a std::string, so the any_cast cannot throw.
  for (auto& m : s.dispatch(e, st)) out.push_back(std::any_cast<std::string>(m));
  return out;
}

TEST(Subscription, EachListenerSeesItsEvents) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    ui::Event event;
    Status status;
    V want;
  };
  // Empty expectations cover events no listener takes (button, wheel, focus, close request) and
  // captured presses and cursor moves.
  const Case cases[] = {
      {"free press", ui::KeyPressed{}, Status::Ignored, V{"press"}},
      {"press captured by an editor", ui::KeyPressed{}, Status::Captured, V{}},
      {"release", ui::KeyReleased{}, Status::Ignored, V{"key"}},
      {"modifiers", ui::ModifiersChanged{}, Status::Ignored, V{"key"}},
      {"cursor", ui::CursorMoved{{12, 3}}, Status::Ignored, V{"cursor 12"}},
      {"captured cursor", ui::CursorMoved{{12, 3}}, Status::Captured, V{}},
      {"opened", ui::WindowOpened{{800, 600}}, Status::Ignored, V{"window"}},
      {"resized, captured", ui::WindowResized{{800, 600}}, Status::Captured, V{"window"}},
      {"hovered", ui::FileHovered{"/a"}, Status::Ignored, V{"window"}},
      {"dropped", ui::FileDropped{"/a/b.cbz"}, Status::Captured, V{"dropped /a/b.cbz"}},
      {"hover left", ui::FilesHoveredLeft{}, Status::Ignored, V{"window"}},
      {"button", ui::ButtonPressed{}, Status::Ignored, V{}},
      {"wheel", ui::WheelScrolled{}, Status::Ignored, V{}},
      {"focus", ui::WindowFocused{}, Status::Ignored, V{}},
      {"close request", ui::WindowCloseRequested{}, Status::Ignored, V{}},
      {"tick", ui::FrameTick{}, Status::Ignored, V{"tick"}},
  };
  const Subscription s = app_like(true);
  for (const Case& c : cases) EXPECT_EQ(messages(s, c.event, c.status), c.want) << c.name;
  // Without the frame listener, a FrameTick produces no message.
  EXPECT_TRUE(messages(app_like(false), ui::FrameTick{}, Status::Ignored).empty());
}

TEST(Subscription, ComparedByIdentity) {
  // Two separately built batches of the same function pointers compare as the same.
  EXPECT_TRUE(app_like(false).same_as(app_like(false)));
  EXPECT_FALSE(app_like(false).same_as(app_like(true)));
  EXPECT_FALSE(app_like(false).wants_frames());
  EXPECT_TRUE(app_like(true).wants_frames());
  // Same listener kind but a different handler compares as different, so the handler is part of
  // the identity.
  EXPECT_FALSE(Subscription::keyboard(on_key).same_as(
      Subscription::keyboard([](const ui::Event&) -> Message { return 0; })));
  EXPECT_FALSE(Subscription::none().wants_frames());
}

}  // namespace
