#pragma once
// The outside events the application wants as messages. Rebuilt after every
// update; listeners are compared by identity (kind and mapping function), so
// an unchanged list keeps running and frame ticks run only while listed.

#include <chrono>
#include <optional>
#include <vector>

#include "ui/event.hpp"
#include "ui/geometry.hpp"
#include "ui/message.hpp"

namespace ui {

class Subscription {
 public:
  enum class Kind { Keyboard, Cursor, Window, Frames };

  // Plain function pointers (captureless lambdas convert) give each listener
  // its identity.
  using KeyMap = Message (*)(const Event&);
  using CursorMap = Message (*)(Point);
  using WindowMap = Message (*)(const Event&);
  using FrameMap = Message (*)(std::chrono::steady_clock::time_point);

  struct Listener {
    Kind kind;
    const void* identity;  // the mapping function
    friend bool operator==(const Listener&, const Listener&) = default;
  };

  Subscription() = default;  // none
  static Subscription none() { return {}; }
  // Key presses, releases and modifier changes that no widget captured.
  static Subscription keyboard(KeyMap map);
  // Cursor moves that no widget captured.
  static Subscription cursor(CursorMap map);
  // Window opened and resized, file hovered, dropped and hovered files left,
  // captured or not.
  static Subscription window(WindowMap map);
  // One message per drawn frame, about 60 a second, from a steady clock.
  static Subscription frames(FrameMap map);
  static Subscription batch(std::vector<Subscription> subscriptions);

  // The messages this event gives, in listener order.
  std::vector<Message> dispatch(const Event& event, Status captured) const;
  Message tick(std::chrono::steady_clock::time_point at) const;  // first frames listener
  bool wants_frames() const;
  std::vector<Listener> listeners() const;
  bool same_as(const Subscription& other) const { return listeners() == other.listeners(); }

 private:
  struct Entry {
    Kind kind;
    KeyMap key = nullptr;
    CursorMap cursor = nullptr;
    WindowMap window = nullptr;
    FrameMap frame = nullptr;
  };
  std::vector<Entry> entries_;
};

}  // namespace ui
