/*
 * A widget that shows a TextEditorContent and reports changes to it rather than making them. It
 * holds a shared pointer to the content's document, so its layout, drawing and event handling see
 * the same text, cursor and scroll state that perform() changes. The setters only store options.
 * key_binding can replace the default Binding for a key press, and apply_binding and publish are
 * the private steps that act on a binding and report an action.
 */
#pragma once
// Multi-line text editor over an application-owned TextEditorContent. The widget never
// edits the content: it publishes TextEditorAction values through on_action, and the
// application applies them with content.perform(action).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/builder.hpp"
#include "ui/element.hpp"
#include "ui/style.hpp"
#include "ui/text_editor_content.hpp"

namespace ui {

class TextEditor : public Widget {
 public:
  // Copies the shared pointer, not the text, so the widget and the content refer to one document.
  // That document stays alive for the widget even if the content is later moved from or destroyed.
  explicit TextEditor(const TextEditorContent& content) : doc_(content.document()) {}
  UI_SETTER(TextEditor, id, std::string, id_)
  UI_SETTER(TextEditor, placeholder, std::string, placeholder_)
  UI_SETTER(TextEditor, font, Font, font_)
  UI_SETTER(TextEditor, size, float, size_)
  UI_SETTER(TextEditor, line_height, float, line_height_)  // relative to the size
  UI_SETTER(TextEditor, padding, Padding, padding_)
  UI_SETTER(TextEditor, width, Length, width_)
  UI_SETTER(TextEditor, height, Length, height_)
  UI_SETTER(TextEditor, min_height, float, min_height_)
  UI_SETTER(TextEditor, max_height, float, max_height_)
  UI_SETTER(TextEditor, style, TextEditorStyleFn, style_)
  // No on_action: the editor is disabled (shown, never edited).
  UI_SETTER(TextEditor, on_action, std::function<Message(TextEditorAction)>, on_action_)
  // Decides per key press; return Binding::from_key_press(press) to keep the default.
  UI_SETTER(TextEditor, key_binding, std::function<std::optional<Binding>(const KeyPress&)>, key_binding_)

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  std::string_view key() const override { return id_; }
  std::any make_state() const override;
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;

  TextEditorStatus status(const Tree& tree, Layout layout, const Cursor& cursor) const;
  static bool is_focused(const Tree& tree);

 private:
  void apply_binding(const Binding& b, Tree& tree, Shell& shell) const;
  void publish(Shell& shell, TextEditorAction a) const;

  // Shared with the TextEditorContent that built this widget. It is not a copy, so edits applied
  // through perform() appear here directly.
  std::shared_ptr<detail::TextEditorDocument> doc_;
  std::string id_, placeholder_;
  Font font_;
  std::optional<float> size_;
  float line_height_ = 1.3f;
  Padding padding_{5};
  Length width_ = Fill, height_ = Shrink;
  // By default the height has no lower limit and no upper bound.
  float min_height_ = 0, max_height_ = kInfinity;
  TextEditorStyleFn style_;
  std::function<Message(TextEditorAction)> on_action_;
  std::function<std::optional<Binding>(const KeyPress&)> key_binding_;
};

inline TextEditor text_editor(const TextEditorContent& content) { return TextEditor(content); }

}  // namespace ui
