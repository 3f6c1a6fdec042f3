/*
 * Tests the text editor at two levels: TextEditorContent fed actions directly, and the text_editor
 * widget inside a test Harness, where key, mouse and input-method events become TextEditorAction
 * messages. EditorApp plays the application. Each send clears the harness messages, dispatches one
 * event, applies every returned action to the content, records custom string messages, then
 * rebuilds the view so the next event sees the new text. Its key binding turns plain Enter into an
 * "end" message while the editor is focused.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/offscreen.hpp"
#include "ui_test_support.hpp"

using namespace ui;
using uitest::Harness;

namespace {

// Keeps the clipboard in a string, so copy, cut and paste can be checked without a system
// clipboard.
struct MemoryClipboard : Clipboard {
  std::string text;
  std::string read() override { return text; }
  void write(const std::string& t) override { text = t; }
};

TextEditorAction ins(const char* s) { return action::Edit{edit::Insert{s}}; }

// Only Enter carries text, "\r". Other named keys carry none.
KeyPressed key(NamedKey k, Modifiers m = {}) { return KeyPressed{Key::named_key(k), m, k == NamedKey::Enter ? "\r" : "", false}; }
// When m.command() is set the key carries no text, so Ctrl+letter reaches the bindings as a
// shortcut instead of being typed.
KeyPressed chr(const char* c, Modifiers m = {}) { return KeyPressed{Key::from_character(c), m, m.command() ? "" : c, false}; }

// An application that owns the content and applies the editor's actions to it.
struct EditorApp {
  // The view is built from this member, so actions applied in send appear after the rebuild.
  TextEditorContent content;
  Harness h{{400, 300}};
  std::vector<std::string> custom;

  explicit EditorApp(std::string text = "") : content(text) {
    h.view([this] {
      return Element(column({text_editor(content)
                                 .id("ed")
                                 .height(Length(120))
                                 .on_action([](TextEditorAction a) { return Message(a); })
                                 .key_binding([](const KeyPress& kp) -> std::optional<Binding> {
                                   // Only plain Enter with status Focused becomes the custom
                                   // message. Shift+Enter and every other press use the default
                                   // binding, which is how the tests insert a real newline.
                                   if (kp.key.is(NamedKey::Enter) && !kp.modifiers.shift &&
                                       kp.status.kind == TextEditorStatusKind::Focused)
                                     return Binding{binding::Custom{Message(std::string("end"))}};
                                   return Binding::from_key_press(kp);
                                 }),
                             space(Fill, Fill)}));
    });
  }
  // Clearing first leaves only this event's messages, so no action is applied twice.
  Status send(const Event& e, Clipboard* clip = nullptr) {
    h.messages.clear();
    Status s = h.send(e, clip);
    for (auto& m : h.messages) {
      if (auto* a = std::any_cast<TextEditorAction>(&m)) content.perform(*a);
      else if (auto* t = std::any_cast<std::string>(&m)) custom.push_back(*t);
    }
    // Rebuilds the widget tree from the updated content before the next event arrives.
    h.ui.rebuild();
    return s;
  }
};

}  // namespace

// Each case starts from fresh content. For example, "undo takes back the last edit" types a,
// Enter, b and then undoes only the b, which leaves "a\n". A pasted CRLF becomes one newline.
TEST(EditorContent, ActionsEditTheText) {
  struct Case {
    const char* name;
    const char* start;
    std::vector<TextEditorAction> actions;
    const char* expect;
  } cases[] = {
      {"type at end", "ab", {action::Move{Motion::DocumentEnd}, ins("c")}, "abc"},
      {"enter splits lines", "ab", {action::Move{Motion::Right}, action::Edit{edit::Enter{}}}, "a\nb"},
      {"backspace at start does nothing", "ab", {action::Edit{edit::Backspace{}}}, "ab"},
      {"select and delete", "hello", {action::Select{Motion::Right}, action::Select{Motion::Right}, action::Edit{edit::Delete{}}}, "llo"},
      {"paste replaces the selection", "hello world", {action::SelectAll{}, action::Edit{edit::Paste{"日本語\r\nです"}}}, "日本語\nです"},
      {"move collapses the selection", "abc", {action::SelectAll{}, action::Move{Motion::Left}, ins("x")}, "xabc"},
      {"undo takes back the last edit", "", {ins("a"), action::Edit{edit::Enter{}}, ins("b"), action::Undo{}}, "a\n"},
      {"redo after undo", "x", {action::Move{Motion::DocumentEnd}, action::Edit{edit::Backspace{}}, action::Undo{}, action::Redo{}}, ""},
      {"word motions", "one two", {action::Move{Motion::DocumentEnd}, action::Select{Motion::WordLeft}, action::Edit{edit::Delete{}}}, "one "},
  };
  for (const auto& c : cases) {
    TextEditorContent content(c.start);
    for (const auto& a : c.actions) content.perform(a);
    EXPECT_EQ(content.text(), c.expect) << c.name;
  }
}

// A copy carries the text and selection but shares no state, so typing into b leaves a as "abc".
// After the move assignment, a holds b's single line.
TEST(EditorContent, CopiesAreIndependent) {
  TextEditorContent a("abc");
  a.perform(action::SelectAll{});
  TextEditorContent b = a;
  EXPECT_EQ(b.selection(), std::optional<std::string>("abc"));
  b.perform(ins("z"));
  EXPECT_EQ(a.text(), "abc");
  EXPECT_EQ(b.text(), "z");
  a = std::move(b);
  EXPECT_EQ(a.text(), "z");
  EXPECT_EQ(a.line_count(), 1u);
}

TEST(Editor, KeysBecomeActionsOnlyWhileFocused) {
  EditorApp app("ab");
  // While unfocused the widget ignores the key, so the application would get it and the text stays
  // "ab".
  EXPECT_EQ(app.send(chr("x")), Status::Ignored);  // not focused: the application gets the key
  app.h.ui.operate(Focus{"ed"});
  EXPECT_EQ(app.send(key(NamedKey::End)), Status::Captured);
  EXPECT_EQ(app.send(chr("x")), Status::Captured);
  EXPECT_EQ(app.content.text(), "abx");
  // A press elsewhere takes the focus away again.
  app.send(CursorMoved{{200, 290}});
  app.send(ButtonPressed{MouseButton::Left});
  EXPECT_EQ(app.send(chr("y")), Status::Ignored);
  EXPECT_EQ(app.content.text(), "abx");
}

TEST(Editor, EnterBindingShiftEnterAndUndoKeys) {
  EditorApp app("");
  app.h.ui.operate(Focus{"ed"});
  app.send(chr("a"));
  EXPECT_EQ(app.send(key(NamedKey::Enter)), Status::Captured);
  EXPECT_EQ(app.custom, std::vector<std::string>{"end"});
  EXPECT_EQ(app.content.text(), "a");  // the bound Enter does not edit
  Modifiers shift;
  shift.shift = true;
  app.send(key(NamedKey::Enter, shift));
  app.send(chr("b"));
  EXPECT_EQ(app.content.text(), "a\nb");
  Modifiers ctrl;
  ctrl.control = true;
  // Ctrl+Z undoes something. The check is only that the text changed, not how much was undone.
  app.send(chr("z", ctrl));
  EXPECT_NE(app.content.text(), "a\nb");
}

TEST(Editor, ClipboardCopyAndPaste) {
  EditorApp app("copy me");
  MemoryClipboard clip;
  app.h.ui.operate(Focus{"ed"});
  Modifiers ctrl;
  ctrl.control = true;
  // Ctrl+A selects everything and Ctrl+C writes it to the memory clipboard.
  app.send(chr("a", ctrl), &clip);
  app.send(chr("c", ctrl), &clip);
  EXPECT_EQ(clip.text, "copy me");
  clip.text = "pasted";
  app.send(chr("v", ctrl), &clip);
  EXPECT_EQ(app.content.text(), "pasted");
  // Cutting the whole text empties it. The clipboard still reads "pasted" because that is exactly
  // the text that was cut.
  app.send(chr("a", ctrl), &clip);
  app.send(chr("x", ctrl), &clip);
  EXPECT_EQ(app.content.text(), "");
  EXPECT_EQ(clip.text, "pasted");
}

TEST(Editor, InputMethodPreeditIsShownAndCommitInserted) {
  EditorApp app("");
  app.h.ui.operate(Focus{"ed"});
  // Composition is only displayed and is never written into the content.
  EXPECT_EQ(app.send(ImePreedit{"にほん", 9}), Status::Captured);
  EXPECT_EQ(app.content.text(), "");
  auto& r = app.h.draw();
  const DrawCall* ed = nullptr;
  for (const auto& c : r.calls)
    if (c.kind == DrawCall::Kind::Editor) ed = &c;
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->editor.preedit, "にほん");
  // Enter while composing belongs to the input method, not to the binding.
  EXPECT_EQ(app.send(key(NamedKey::Enter)), Status::Captured);
  EXPECT_TRUE(app.custom.empty());
  app.send(ImeCommit{"日本"});
  // An empty preedit ends the composition, so the next plain Enter reaches the binding again.
  app.send(ImePreedit{"", -1});
  EXPECT_EQ(app.content.text(), "日本");
  app.send(key(NamedKey::Enter));
  EXPECT_EQ(app.custom, std::vector<std::string>{"end"});
}

TEST(Editor, ClickPlacesTheCursorAndDragSelects) {
  EditorApp app("hello world");
  // Draw once so the document is laid out at the widget's width.
  ImageHandle img = render_to_image(app.h.ui);
  ASSERT_FALSE(img.empty());
  // Pressing near the start of the first line and dragging to x 300, past its end, selects all of
  // "hello world".
  app.send(CursorMoved{{3, 8}});
  app.send(ButtonPressed{MouseButton::Left});
  app.send(CursorMoved{{300, 8}});
  app.send(ButtonReleased{MouseButton::Left});
  EXPECT_EQ(app.content.selection(), std::optional<std::string>("hello world"));
  EXPECT_EQ(app.send(chr("!")), Status::Captured);  // the click focused it
  EXPECT_EQ(app.content.text(), "!");
}

// Only robustness is checked: a zero-height editor and one with a negative width must lay out,
// render, and accept moves and a huge scroll over 20000 lines.
TEST(Editor, HugeTextsAndEmptySizesDoNotCrash) {
  std::string huge;
  for (int i = 0; i < 20000; ++i) huge += "line " + std::to_string(i) + " 日本語のテキスト\n";
  TextEditorContent content(huge);
  Harness h({300, 200});
  h.view([&] {
    return Element(column({text_editor(content).height(Length(0)).on_action([](TextEditorAction a) { return Message(a); }),
                           text_editor(content).width(Length(-5)).height(Fill)}));
  });
  ImageHandle img = render_to_image(h.ui);
  EXPECT_FALSE(img.empty());
  content.perform(action::Move{Motion::DocumentEnd});
  content.perform(action::Move{Motion::PageUp});
  content.perform(action::Scroll{-1000000});
  // Each of the 20000 lines ends in "\n", so an empty last line follows and the count exceeds
  // 20000.
  EXPECT_GT(content.line_count(), 20000u);
}
