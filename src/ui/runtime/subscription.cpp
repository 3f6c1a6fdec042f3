/*
 * Stores listeners as a flat list of entries, each with its kind and one mapping function pointer.
 * batch concatenates these lists, so listener order is the order of listing, with nested batches
 * flattened. dispatch walks the list for each event, and tick and wants_frames look only at frame
 * entries. listeners reduces each entry to its kind and pointer so that lists can be compared
 * between rebuilds.
 */
#include "ui/runtime/subscription.hpp"

namespace ui {
namespace {

bool is_keyboard(const Event& e) {
  return std::holds_alternative<KeyPressed>(e) || std::holds_alternative<KeyReleased>(e) ||
         std::holds_alternative<ModifiersChanged>(e);
}

bool is_window(const Event& e) {
  return std::holds_alternative<WindowOpened>(e) || std::holds_alternative<WindowResized>(e) ||
         std::holds_alternative<FileHovered>(e) || std::holds_alternative<FileDropped>(e) ||
         std::holds_alternative<FilesHoveredLeft>(e);
}

}  // namespace

Subscription Subscription::keyboard(KeyMap map) {
  Subscription s;
  s.entries_.push_back({.kind = Kind::Keyboard, .key = map});
  return s;
}

Subscription Subscription::cursor(CursorMap map) {
  Subscription s;
  s.entries_.push_back({.kind = Kind::Cursor, .cursor = map});
  return s;
}

Subscription Subscription::window(WindowMap map) {
  Subscription s;
  s.entries_.push_back({.kind = Kind::Window, .window = map});
  return s;
}

Subscription Subscription::frames(FrameMap map) {
  Subscription s;
  s.entries_.push_back({.kind = Kind::Frames, .frame = map});
  return s;
}

// The parts' entries are copied in order, so the parts can be dropped afterwards.
Subscription Subscription::batch(std::vector<Subscription> subscriptions) {
  Subscription s;
  for (auto& part : subscriptions)
    s.entries_.insert(s.entries_.end(), part.entries_.begin(), part.entries_.end());
  return s;
}

std::vector<Message> Subscription::dispatch(const Event& event, Status captured) const {
  std::vector<Message> out;
  // Keyboard and cursor listeners hear only events no widget captured; window and frame listeners
  // hear them either way.
  const bool free = captured == Status::Ignored;
  for (const Entry& e : entries_) {
    switch (e.kind) {
      case Kind::Keyboard:
        if (free && e.key && is_keyboard(event)) out.push_back(e.key(event));
        break;
      case Kind::Cursor:
        if (auto* moved = std::get_if<CursorMoved>(&event); free && moved && e.cursor)
          out.push_back(e.cursor(moved->position));
        break;
      case Kind::Window:
        if (e.window && is_window(event)) out.push_back(e.window(event));
        break;
      case Kind::Frames:
        if (auto* tick = std::get_if<FrameTick>(&event); tick && e.frame)
          out.push_back(e.frame(tick->at));
        break;
    }
  }
  return out;
}

Message Subscription::tick(std::chrono::steady_clock::time_point at) const {
  // Only the first frames entry answers; with none, the result is a default Message.
  for (const Entry& e : entries_)
    if (e.kind == Kind::Frames && e.frame) return e.frame(at);
  return {};
}

bool Subscription::wants_frames() const {
  for (const Entry& e : entries_)
    if (e.kind == Kind::Frames && e.frame) return true;
  return false;
}

std::vector<Subscription::Listener> Subscription::listeners() const {
  std::vector<Listener> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) {
    // Each factory sets exactly one map, so the first non-null pointer is that entry's function;
    // an entry built with a null map gets a null identity.
    const void* id = e.key ? reinterpret_cast<const void*>(e.key)
                     : e.cursor ? reinterpret_cast<const void*>(e.cursor)
                     : e.window ? reinterpret_cast<const void*>(e.window)
                                : reinterpret_cast<const void*>(e.frame);
    out.push_back({e.kind, id});
  }
  return out;
}

}  // namespace ui
