#pragma once
// Input and window events as the toolkit delivers them to widgets and to the
// application's event callback. Positions are logical pixels in window coordinates.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "ui/geometry.hpp"

namespace ui {

enum class Status { Ignored, Captured };

struct Modifiers {
  bool shift = false, control = false, alt = false;
  bool logo = false;  // Command on macOS, the Super/Meta key elsewhere
  constexpr bool none() const { return !shift && !control && !alt && !logo; }
  // Control on Linux, Command on macOS: the key that goes with C, V, Z and the like.
  constexpr bool command() const { return control || logo; }
  friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

enum class NamedKey : std::uint8_t {
  Enter, Escape, Tab, Space, Backspace, Delete, Insert,
  ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Home, End, PageUp, PageDown,
  Shift, Control, Alt, Super,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// A key: a named key, a character key with its text (unmodified by Shift), or unidentified.
struct Key {
  enum class Kind : std::uint8_t { Named, Character, Unidentified };
  Kind kind = Kind::Unidentified;
  NamedKey named = NamedKey::Enter;
  std::string character;

  static Key named_key(NamedKey k) { return {Kind::Named, k, {}}; }
  static Key from_character(std::string s) { return {Kind::Character, NamedKey::Enter, std::move(s)}; }
  bool is(NamedKey k) const { return kind == Kind::Named && named == k; }
  bool is_character(std::string_view s) const { return kind == Kind::Character && character == s; }
  friend bool operator==(const Key&, const Key&) = default;
};

// Keyboard.
struct KeyPressed {
  Key key;
  Modifiers modifiers;
  std::string text;  // what the key types, with modifiers applied; empty for most named keys
  bool repeat = false;
};
struct KeyReleased {
  Key key;
  Modifiers modifiers;
};
struct ModifiersChanged {
  Modifiers modifiers;
};

// Input method.
struct ImePreedit {
  std::string text;      // the composition shown under the cursor; empty ends it
  int cursor = -1;       // caret inside the composition, in UTF-8 bytes; -1 when none
};
struct ImeCommit {
  std::string text;
};

// Mouse.
enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
struct CursorMoved {
  Point position;
};
struct CursorEntered {};
struct CursorLeft {};
struct ButtonPressed {
  MouseButton button = MouseButton::Left;
};
struct ButtonReleased {
  MouseButton button = MouseButton::Left;
};
// Wheel: lines for notched wheels, pixels for touchpads. Positive y scrolls content down
// into view (the wheel turned towards the user shows later content).
struct WheelScrolled {
  enum class Unit : std::uint8_t { Lines, Pixels };
  Unit unit = Unit::Lines;
  float x = 0, y = 0;
};

// Window.
struct WindowOpened {
  Size size;
};
struct WindowResized {
  Size size;
};
struct WindowFocused {};
struct WindowUnfocused {};
struct WindowCloseRequested {};
struct FileHovered {
  std::filesystem::path path;
};
struct FileDropped {
  std::filesystem::path path;
};
struct FilesHoveredLeft {};

// One frame of animation, sent only while frame ticks are on.
struct FrameTick {
  std::chrono::steady_clock::time_point at;
};

// Sent to widgets (never to the application) after the tree was laid out anew, so that
// widgets can report changed sizes (a scrollable's viewport).
struct LayoutChanged {};

using Event = std::variant<KeyPressed, KeyReleased, ModifiersChanged, ImePreedit, ImeCommit,
                           CursorMoved, CursorEntered, CursorLeft, ButtonPressed, ButtonReleased,
                           WheelScrolled, WindowOpened, WindowResized, WindowFocused, WindowUnfocused,
                           WindowCloseRequested, FileHovered, FileDropped, FilesHoveredLeft, FrameTick,
                           LayoutChanged>;

// Mouse cursor shapes a widget can ask for.
enum class Interaction : std::uint8_t { None, Idle, Pointer, Text, Grab, Grabbing, NotAllowed };

}  // namespace ui
