#pragma once
// The one application window (Qt-free interface).
//
// Usage, on the main thread:
//   ui::Window w(settings);
//   w.set_view([&] { return view(app); });              // called after request_rebuild()
//   w.set_on_message([&](ui::Message m) { ...; w.request_rebuild(); });
//   w.set_on_event([&](const ui::Event& e, ui::Status s) { ... });
//   return w.run();
//
// Contract:
// - The view is called before the first frame, after request_rebuild(), and after every
//   resize; never otherwise. Layout and paint follow as needed.
// - Messages published by widgets are handed to on_message one by one, in order, after
//   the event that produced them was routed.
// - on_event receives every keyboard, input-method, cursor-move, window, file-drop and
//   frame-tick event with whether a widget captured it. Mouse buttons and wheel are
//   reported too (with their capture status). File drops come as one FileHovered per
//   file, FilesHoveredLeft when the drag leaves, one FileDropped per file on drop.
// - FrameTick events are sent about 60 times a second while set_frame_ticks(true).
// - post(fn) may be called from any thread; fn runs on the main thread soon after.
// - Creating a Window creates the QApplication when none exists.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/color.hpp"
#include "ui/element.hpp"
#include "ui/event.hpp"
#include "ui/geometry.hpp"
#include "ui/message.hpp"
#include "ui/operation.hpp"

namespace ui {

struct WindowIcon {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowSettings {
  Size size{1024, 768};
  std::optional<Size> min_size;
  bool centered = true;
  std::string title;
  std::optional<WindowIcon> icon;
  float default_text_size = 16;
  Color background = Color::from_hex("#0A0A0A");
  Color text = Color::from_hex("#EDEDED");
};

class Window {
 public:
  using ViewFn = std::function<Element()>;
  using MessageFn = std::function<void(Message)>;
  using EventFn = std::function<void(const Event&, Status)>;

  explicit Window(WindowSettings settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void set_view(ViewFn view);
  void set_on_message(MessageFn fn);
  void set_on_event(EventFn fn);

  void request_rebuild();
  void operate(const Operation& op);
  Size size() const;
  void set_title(const std::string& title);
  // The colours behind and of the text of the whole tree (the theme's palette).
  void set_palette(Color background, Color text);
  void set_frame_ticks(bool on);
  // Thread-safe; does nothing once the window is gone.
  void post(std::function<void()> fn);
  // A copyable poster that stays safe to call from any thread even after the window
  // is destroyed (work posted then is dropped).
  std::function<void(std::function<void()>)> poster() const;
  // Shows the window and runs the event loop until the window closes; returns the exit code.
  int run();
  void close();
  // The QWidget* of the window, for dialogs in .cpp files that include Qt.
  void* native_parent() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
