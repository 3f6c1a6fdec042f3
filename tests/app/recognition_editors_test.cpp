// The inline bubble editor, hiding and showing bubbles, and the JSON editor in `update`;
// the key bindings of both editors.

#include <gtest/gtest.h>

#include "app/editor_bindings.hpp"
#include "ocr/ocr_json.hpp"
#include "recognition_fixture.hpp"

namespace {

using namespace rectest;
namespace msg = fg::msg;
namespace action = ui::action;
using Strings = std::vector<std::string>;

// Page 0 holds boxes "a" and "b". Page 2 holds one box "c", built with true, which the tests below
// treat as hidden. Page 3 has an empty result list and page 1 has no entry. Two pages therefore
// have text out of four.
fg::App app_with_boxes() {
    fg::App app = app_with_reader(4);
    app.reader->ocr_results[0] = {box("a"), box("b")};
    app.reader->ocr_results[2] = {box("c", true)};
    app.reader->ocr_results[3] = {};
    return app;
}

// Wraps the text in an Insert edit, as typed into either editor.
ui::TextEditorAction type(std::string s) { return action::Edit{ui::edit::Insert{std::move(s)}}; }

// Each case gives the editor open beforehand, the target box, whether an editor remains open, how
// many saves the task makes, and which ids it focuses.
TEST(RecognitionEditors, EditBubbleOpensFocusesAndSavesThePreviousEdit) {
    struct Case {
        const char* name;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> open;  // editor before
        msg::EditBubble target;
        bool editor_after;
        int saves;
        Strings focus;
    } cases[] = {
        {"the box being edited: focus only", std::pair{0ull, 1ull}, {0, 1}, true, 0, {"ocr-editor"}},
        {"another box: save, open, focus", std::pair{0ull, 0ull}, {0, 1}, true, 1, {"ocr-editor"}},
        {"no editor yet", std::nullopt, {2, 0}, true, 0, {"ocr-editor"}},
        {"a missing box with an editor open: only the save", std::pair{0ull, 0ull}, {0, 5}, false, 1, {}},
        {"a missing box, nothing open", std::nullopt, {1, 0}, false, 0, {}},
    };
    for (const Case& c : cases) {
        fg::App app = app_with_boxes();
        // Opening the prior editor must itself produce a task, or the case setup failed.
        if (c.open) ASSERT_TRUE(fg::update(app, msg::EditBubble{c.open->first, c.open->second}).kind() != ui::Task::Kind::None);
        app.context_menu = fg::ContextMenu{fg::ContextMenu::Bubble{0, 0}};
        ui::Task task = fg::update(app, c.target);
        // Every EditBubble closes the bubble context menu, whether or not a box is opened.
        EXPECT_FALSE(app.context_menu.has_value()) << c.name;
        EXPECT_EQ(app.reader->box_editor.has_value(), c.editor_after) << c.name;
        if (c.editor_after) {
            EXPECT_EQ(app.reader->box_editor->page, c.target.page) << c.name;
            EXPECT_EQ(app.reader->box_editor->box_index, c.target.box_index) << c.name;
        }
        EXPECT_EQ(focuses(task), c.focus) << c.name;
        EXPECT_EQ(answers(task).saves, c.saves) << c.name;
    }
}

TEST(RecognitionEditors, EditsReachTheBoxAndTheFileWhenTheEditorCloses) {
    fg::App app = app_with_boxes();
    fg::update(app, msg::EditBubble{0, 1});
    // Moving to the document end before typing makes "x" append to "b", giving "bx".
    fg::update(app, msg::BubbleEditorAction{action::Move{ui::Motion::DocumentEnd}});
    fg::update(app, msg::BubbleEditorAction{type("x")});
    EXPECT_EQ(app.reader->ocr_results.at(0).at(1).text, "bx");
    // Typing changes only the in-memory box; the results file is written when the editor closes.
    EXPECT_FALSE(stored().contains(0));  // nothing written while typing

    Answers closed = answers(fg::update(app, msg::EndBubbleEdit{}));
    EXPECT_EQ(closed.saves, 1);
    EXPECT_FALSE(app.reader->box_editor.has_value());
    EXPECT_EQ(stored().at(0).at(1).text, "bx");  // Escape or Enter keep the edit
    // Once closed, a second EndBubbleEdit and further typing both return None, and the box text
    // stays "bx".
    EXPECT_EQ(fg::update(app, msg::EndBubbleEdit{}).kind(), ui::Task::Kind::None);  // nothing open
    EXPECT_EQ(fg::update(app, msg::BubbleEditorAction{type("y")}).kind(), ui::Task::Kind::None);
    EXPECT_EQ(app.reader->ocr_results.at(0).at(1).text, "bx");

    // Switching the overlay off closes an open editor with a save; with none open nothing is saved.
    fg::update(app, msg::EditBubble{0, 0});
    app.reader->ocr_overlay = true;
    // With the overlay on, toggling it off closes the open editor and saves once. With no editor
    // open, the toggle returns no task.
    EXPECT_EQ(answers(fg::update(app, msg::ToggleOcrOverlay{})).saves, 1);
    EXPECT_FALSE(app.reader->box_editor.has_value());
    app.reader->ocr_overlay = true;
    EXPECT_EQ(fg::update(app, msg::ToggleOcrOverlay{}).kind(), ui::Task::Kind::None);
}

TEST(RecognitionEditors, HideAndShowSaveOnlyWhenABoxChanged) {
    struct Case {
        const char* name;
        fg::Message message;
        int saves;
    } cases[] = {
        {"hide a shown box", msg::HideBubble{0, 1}, 1},
        {"hide a hidden box", msg::HideBubble{2, 0}, 0},
        {"hide a missing box", msg::HideBubble{0, 7}, 0},
        {"show a page with a hidden box", msg::ShowHiddenBubbles{2}, 1},
        {"show a page without hidden boxes", msg::ShowHiddenBubbles{0}, 0},
        {"show a page without results", msg::ShowHiddenBubbles{1}, 0},
    };
    for (const Case& c : cases) {
        fg::App app = app_with_boxes();
        // Every case closes the context menu, and so does a hide with no reader open.
        app.context_menu = fg::ContextMenu{fg::ContextMenu::Bubble{0, 0}};
        EXPECT_EQ(answers(fg::update(app, c.message)).saves, c.saves) << c.name;
        EXPECT_FALSE(app.context_menu.has_value()) << c.name;
    }
    fg::App closed = apptest::fresh_app();
    closed.context_menu = fg::ContextMenu{fg::ContextMenu::Bubble{0, 0}};
    EXPECT_EQ(fg::update(closed, msg::HideBubble{0, 0}).kind(), ui::Task::Kind::None);
    EXPECT_FALSE(closed.context_menu.has_value());
}

TEST(RecognitionEditors, OpeningTheJsonEditorClosesTheBubbleEditorAndFadesIn) {
    fg::App app = app_with_boxes();
    fg::update(app, msg::EditBubble{0, 0});
    app.context_menu = fg::ContextMenu{fg::ContextMenu::OcrToggle{}};
    // Opening the JSON editor ends the bubble edit with a save, turns the overlay on, fills the
    // editor from the current results, and starts the modal fade-in.
    ui::Task task = fg::update(app, msg::OpenOcrJsonEditor{});
    EXPECT_FALSE(app.context_menu.has_value());
    EXPECT_FALSE(app.reader->box_editor.has_value());
    EXPECT_TRUE(app.reader->ocr_overlay);
    ASSERT_TRUE(app.reader->json_editor.has_value());
    const fg::JsonEditor& editor = *app.reader->json_editor;
    EXPECT_EQ(editor.content.text(), fg::build_ocr_json(app.reader->ocr_results));
    // Pages 0 and 2 have boxes; page 3's empty list does not count toward pages_with_text.
    EXPECT_EQ(editor.pages_with_text, 2u);
    EXPECT_EQ(editor.page_count, 4u);
    EXPECT_FALSE(editor.error.has_value());
    EXPECT_TRUE(app.modal_fade.value);
    EXPECT_EQ(app.modal_fade.duration_ms, 180.0f);
    EXPECT_EQ(app.modal_fade.easing, fg::Easing::EaseOutExpo);
    EXPECT_TRUE(app.modal_fade.is_running(app.now));
    EXPECT_EQ(focuses(task), Strings{"ocr-json"});
    EXPECT_EQ(answers(task).saves, 1);  // the bubble edit that it ended

    fg::App plain = app_with_boxes();
    // Without a bubble edit to end, the only thing returned is the focus operation.
    ui::Task no_edit = fg::update(plain, msg::OpenOcrJsonEditor{});
    EXPECT_EQ(no_edit.kind(), ui::Task::Kind::Operation);  // focus only
}

TEST(RecognitionEditors, ApplyWritesValidTextAndKeepsARefusedEditorOpen) {
    fg::App app = app_with_boxes();
    fg::update(app, msg::OpenOcrJsonEditor{});
    // Select-all followed by a paste replaces the whole editor text.
    auto replace_all = [&](std::string text) {
        fg::update(app, msg::OcrJsonEditorAction{action::SelectAll{}});
        fg::update(app, msg::OcrJsonEditorAction{action::Edit{ui::edit::Paste{std::move(text)}}});
    };

    // Keys are one-based and may be unquoted: {1: {2: ...}} addresses page 0, box 1. Page "5" is
    // past the four pages, so Apply is refused.
    replace_all("{1: {2: \"x\"}, \"5\": {\"1\": \"y\"}}");
    // A refused Apply keeps the editor open with the error, refocuses it, saves nothing and leaves
    // the boxes unchanged.
    ui::Task refused = fg::update(app, msg::ApplyOcrJsonEditor{});
    ASSERT_TRUE(app.reader->json_editor.has_value());
    EXPECT_EQ(app.reader->json_editor->error, "Page 5 has no detected text");
    EXPECT_EQ(focuses(refused), Strings{"ocr-json"});
    EXPECT_EQ(answers(refused).saves, 0);
    EXPECT_EQ(app.reader->ocr_results.at(0).at(1).text, "b");  // nothing written

    // Page "3", box "1" is the hidden box "c" on page 2. Its text is replaced and its hidden flag
    // is kept.
    replace_all("{1: {2: \"x\"}, \"3\": {\"1\": \"hidden too\"}}");
    Answers applied = answers(fg::update(app, msg::ApplyOcrJsonEditor{}));
    EXPECT_FALSE(app.reader->json_editor.has_value());
    EXPECT_EQ(applied.saves, 1);
    EXPECT_EQ(app.reader->ocr_results.at(0).at(1).text, "x");
    EXPECT_EQ(app.reader->ocr_results.at(2).at(0).text, "hidden too");
    EXPECT_TRUE(app.reader->ocr_results.at(2).at(0).hidden);
    EXPECT_EQ(stored().at(0).at(1).text, "x");

    // Closed: actions and Apply are dropped; Cancel drops the content.
    EXPECT_EQ(fg::update(app, msg::ApplyOcrJsonEditor{}).kind(), ui::Task::Kind::None);
    fg::update(app, msg::OcrJsonEditorAction{type("z")});
    // After reopening, typed text is discarded by Cancel, so the boxes keep their applied text.
    fg::update(app, msg::OpenOcrJsonEditor{});
    fg::update(app, msg::OcrJsonEditorAction{type("z")});
    fg::update(app, msg::CancelOcrJsonEditor{});
    EXPECT_FALSE(app.reader->json_editor.has_value());
    EXPECT_EQ(app.reader->ocr_results.at(0).at(1).text, "x");
    // Focusing the JSON editor refocuses "ocr-json".
    EXPECT_EQ(focuses(fg::update(app, msg::FocusOcrJsonEditor{})), Strings{"ocr-json"});
}

TEST(EditorBindings, EnterAndEscapeEndOrApplyOnlyWhileFocused) {
    using K = ui::NamedKey;
    enum class Want { Default, Apply, Cancel, End };
    struct Case {
        const char* name;
        K key;
        ui::Modifiers mods;
        bool focused;
        Want json;
        Want bubble;
    } cases[] = {
        {"Enter", K::Enter, {}, true, Want::Default, Want::End},
        {"Shift+Enter", K::Enter, {.shift = true}, true, Want::Default, Want::Default},
        {"Ctrl+Enter", K::Enter, {.control = true}, true, Want::Apply, Want::End},
        {"Meta+Enter", K::Enter, {.logo = true}, true, Want::Apply, Want::End},
        {"Shift+Ctrl+Enter", K::Enter, {.shift = true, .control = true}, true, Want::Apply, Want::Default},
        {"Escape", K::Escape, {}, true, Want::Cancel, Want::End},
        {"Escape with Shift", K::Escape, {.shift = true}, true, Want::Cancel, Want::End},
        {"Backspace", K::Backspace, {}, true, Want::Default, Want::Default},
        {"Enter unfocused", K::Enter, {.control = true}, false, Want::Default, Want::Default},
        {"Escape unfocused", K::Escape, {}, false, Want::Default, Want::Default},
    };
    // Maps a binding to the message it sends. No binding, a non-Custom binding, or an unrecognised
    // message all count as Default.
    auto kind = [](const std::optional<ui::Binding>& b) {
        if (!b) return Want::Default;
        const auto* custom = std::get_if<ui::binding::Custom>(&b->value);
        if (!custom) return Want::Default;
        fg::Message m = apptest::unwrap(custom->message);
        if (std::holds_alternative<msg::ApplyOcrJsonEditor>(m)) return Want::Apply;
        if (std::holds_alternative<msg::CancelOcrJsonEditor>(m)) return Want::Cancel;
        if (std::holds_alternative<msg::EndBubbleEdit>(m)) return Want::End;
        return Want::Default;
    };
    for (const Case& c : cases) {
        ui::KeyPress press{ui::Key::named_key(c.key), c.mods, "", {}};
        // Active rather than Focused status stands for an editor that does not have focus.
        press.status.kind = c.focused ? ui::TextEditorStatusKind::Focused : ui::TextEditorStatusKind::Active;
        EXPECT_EQ(kind(fg::json_editor_key_binding(press)), c.json) << c.name;
        EXPECT_EQ(kind(fg::bubble_editor_key_binding(press)), c.bubble) << c.name;
        if (c.json == Want::Default) {
            // The editor's own binding, so plain Enter and Shift+Enter insert a line break.
            auto def = ui::Binding::from_key_press(press);
            auto got = fg::json_editor_key_binding(press);
            EXPECT_EQ(def.has_value(), got.has_value()) << c.name;
            if (def && got) EXPECT_EQ(def->value.index(), got->value.index()) << c.name;
        }
    }
    // The action message helper wraps an editor action into BubbleEditorAction.
    fg::Message action = apptest::unwrap(fg::bubble_editor_action_message(type("q")));
    EXPECT_TRUE(std::holds_alternative<msg::BubbleEditorAction>(action));
}

}  // namespace
