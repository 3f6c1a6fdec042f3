#pragma once
// The text of a multi-line editor, owned by the application. The editor widget never
// changes it: it reports TextEditorAction values, and the application applies them with
// perform(). Copies are deep and independent. Editing, cursor movement and undo are done
// by the toolkit's text document model behind this Qt-free interface.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/event.hpp"
#include "ui/geometry.hpp"
#include "ui/message.hpp"
#include "ui/style.hpp"

namespace ui {

enum class Motion : std::uint8_t {
  Left, Right, Up, Down, WordLeft, WordRight, Home, End, PageUp, PageDown, DocumentStart, DocumentEnd,
};

namespace edit {
struct Insert {
  std::string text;  // typed text or an input-method commit
};
struct Paste {
  std::string text;  // the clipboard text at the time of the paste
};
struct Enter {};
struct Backspace {};
struct Delete {};
}  // namespace edit
using Edit = std::variant<edit::Insert, edit::Paste, edit::Enter, edit::Backspace, edit::Delete>;

namespace action {
struct Move {
  Motion motion;
};
struct Select {
  Motion motion;
};
struct SelectWord {};
struct SelectLine {};
struct SelectAll {};
struct Edit {
  ui::Edit edit;
};
// Points are relative to the editor's text area (inside its padding), unscrolled.
struct Click {
  Point position;
};
struct Drag {
  Point position;
};
struct Scroll {
  int lines = 0;
};
struct Undo {};
struct Redo {};
}  // namespace action

using TextEditorAction = std::variant<action::Move, action::Select, action::SelectWord, action::SelectLine,
                                      action::SelectAll, action::Edit, action::Click, action::Drag,
                                      action::Scroll, action::Undo, action::Redo>;

// Whether an action changes the text (as opposed to the cursor, selection or scroll).
bool is_edit(const TextEditorAction& a);

namespace detail {
struct TextEditorDocument;  // defined in the .cpp; shared with the widget that shows it
}

class TextEditorContent {
 public:
  TextEditorContent();
  explicit TextEditorContent(std::string_view text);
  TextEditorContent(const TextEditorContent&);
  TextEditorContent& operator=(const TextEditorContent&);
  TextEditorContent(TextEditorContent&&) noexcept;
  TextEditorContent& operator=(TextEditorContent&&) noexcept;
  ~TextEditorContent();

  void perform(const TextEditorAction& action);

  std::string text() const;                 // lines joined by '\n'
  std::optional<std::string> selection() const;  // the selected text, when not empty
  std::size_t line_count() const;
  // Zero-based line and column (UTF-16 units inside the line) of the cursor.
  std::pair<std::size_t, std::size_t> cursor_position() const;
  bool can_undo() const;
  bool can_redo() const;

  // For the widget: the shared document behind this content.
  const std::shared_ptr<detail::TextEditorDocument>& document() const { return doc_; }

 private:
  std::shared_ptr<detail::TextEditorDocument> doc_;
};

// Key bindings: what a key press in an editor does.
struct KeyPress {
  Key key;
  Modifiers modifiers;
  std::string text;
  TextEditorStatus status;  // Focused when the editor has the keyboard focus
};

struct Binding;
namespace binding {
struct Unfocus {};
struct Copy {};
struct Cut {};
struct Paste {};
struct Move {
  Motion motion;
};
struct Select {
  Motion motion;
};
struct SelectWord {};
struct SelectLine {};
struct SelectAll {};
struct Insert {
  std::string text;
};
struct Enter {};
struct Backspace {};
struct Delete {};
struct Undo {};
struct Redo {};
struct Sequence {
  std::vector<Binding> bindings;
};
// Publishes the message; the editor does nothing else with the key.
struct Custom {
  Message message;
};
}  // namespace binding

struct Binding {
  std::variant<binding::Unfocus, binding::Copy, binding::Cut, binding::Paste, binding::Move, binding::Select,
               binding::SelectWord, binding::SelectLine, binding::SelectAll, binding::Insert, binding::Enter,
               binding::Backspace, binding::Delete, binding::Undo, binding::Redo, binding::Sequence,
               binding::Custom>
      value;

  // The editor's default binding for a key press (none for keys it ignores and while
  // the editor is not focused).
  static std::optional<Binding> from_key_press(const KeyPress& press);
};

}  // namespace ui
