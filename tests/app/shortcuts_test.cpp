// The reader's keyboard shortcuts: the key table, keys that give nothing,
// the JSON editor's Escape, and key presses arriving through `update`.

#include <gtest/gtest.h>

#include "app/shortcuts.hpp"
#include "app/update.hpp"
#include "app_test_support.hpp"
#include "reader/reader_nav.hpp"

namespace {

using fg::App;
using fg::Message;
namespace msg = fg::msg;
using ui::Key;
using ui::NamedKey;

App with_reader(std::uint64_t pages, std::uint64_t start = 0) {
    App app = apptest::fresh_app();
    app.library.entries = {apptest::manga("m")};
    std::vector<fg::PageEntry> list;
    for (std::uint64_t i = 0; i < pages; ++i) list.push_back({fg::FileLocation{"/p/" + std::to_string(i)}, i});
    app.reader = fg::reader_state_new("m", "T", std::nullopt, list, start, std::nullopt, std::nullopt, app.prefs);
    return app;
}

msg::KeyboardEvent press(Key key, ui::Modifiers modifiers = {}, bool repeat = false) {
    return msg::KeyboardEvent{ui::KeyPressed{std::move(key), modifiers, {}, repeat}};
}

template <class M>
std::size_t index_of() {
    return Message(M{}).index();
}

TEST(Shortcuts, KeyTable) {
    struct Case {
        Key key;
        std::size_t message;
        std::optional<fg::FitMode> fit = std::nullopt;
    };
    const auto c = [](const char* s) { return Key::from_character(s); };
    const std::vector<Case> cases = {
        {Key::named_key(NamedKey::Tab), index_of<msg::ToggleToolbar>()},
        {Key::named_key(NamedKey::Space), index_of<msg::NextPage>()},
        {Key::named_key(NamedKey::ArrowRight), index_of<msg::NextPage>()},
        {Key::named_key(NamedKey::ArrowLeft), index_of<msg::PreviousPage>()},
        {Key::named_key(NamedKey::Escape), index_of<msg::CloseReader>()},
        {c("+"), index_of<msg::ZoomIn>()},
        {c("="), index_of<msg::ZoomIn>()},
        {c("-"), index_of<msg::ZoomOut>()},
        {c("_"), index_of<msg::ZoomOut>()},
        {c("0"), index_of<msg::ResetZoom>()},
        {c("1"), index_of<msg::SetFitMode>(), fg::FitMode::OriginalSize},
        {c("F"), index_of<msg::SetFitMode>(), fg::FitMode::FitHeight},
        {c("f"), index_of<msg::SetFitMode>(), fg::FitMode::FitHeight},
        {c("W"), index_of<msg::SetFitMode>(), fg::FitMode::FitWidth},
        {c("w"), index_of<msg::SetFitMode>(), fg::FitMode::FitWidth},
        {c("H"), index_of<msg::PreviousPage>()},
        {c("h"), index_of<msg::PreviousPage>()},
        {c("L"), index_of<msg::NextPage>()},
        {c("l"), index_of<msg::NextPage>()},
    };
    const App app = with_reader(3);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key.kind == Key::Kind::Character ? k.key.character : "named");
        std::optional<Message> m = fg::shortcut_message(app, k.key);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->index(), k.message);
        if (k.fit) EXPECT_EQ(std::get<msg::SetFitMode>(*m).mode, *k.fit);
    }
}

TEST(Shortcuts, OtherKeysGiveNothing) {
    const App app = with_reader(3);
    for (const Key& key : {Key::from_character("é"), Key::from_character("2"), Key::from_character("9"),
                           Key::from_character("x"), Key::from_character("ww"), Key::from_character(""),
                           Key::named_key(NamedKey::Enter), Key::named_key(NamedKey::ArrowUp),
                           Key::named_key(NamedKey::PageDown), Key{}}) {
        SCOPED_TRACE(key.character);
        EXPECT_FALSE(fg::shortcut_message(app, key));
    }
    // Without a reader no key is a shortcut.
    const App library = apptest::fresh_app();
    for (const Key& key : {Key::named_key(NamedKey::Space), Key::named_key(NamedKey::ArrowRight),
                           Key::named_key(NamedKey::Escape), Key::from_character("w")}) {
        EXPECT_FALSE(fg::shortcut_message(library, key));
    }
}

TEST(Shortcuts, PressesGoThroughUpdate) {
    App app = with_reader(10, 2);
    // Command+W fits the width, and the setting is saved.
    ui::Task fit = fg::update(app, press(Key::from_character("w"), {false, false, false, true}));
    EXPECT_EQ(app.reader->fit_mode, fg::FitMode::FitWidth);
    EXPECT_EQ(app.prefs.fit_mode, fg::FitMode::FitWidth);
    EXPECT_NE(fit.kind(), ui::Task::Kind::None);
    // A held key fires on every repeat.
    fg::update(app, press(Key::named_key(NamedKey::ArrowRight)));
    fg::update(app, press(Key::named_key(NamedKey::ArrowRight), {}, true));
    EXPECT_EQ(app.reader->current_page, 4u);
    // Releases do nothing.
    fg::update(app, msg::KeyboardEvent{ui::KeyReleased{Key::named_key(NamedKey::ArrowRight), {}}});
    EXPECT_EQ(app.reader->current_page, 4u);
    fg::update(app, press(Key::named_key(NamedKey::Tab)));
    EXPECT_FALSE(app.reader->toolbar_visible);
}

TEST(Shortcuts, EscapeClosesTheJsonEditorFirstThenTheReader) {
    App app = with_reader(3);
    app.reader->json_editor.emplace();
    // With the editor open the reader's keys are off.
    fg::update(app, press(Key::named_key(NamedKey::Space)));
    fg::update(app, press(Key::from_character("w")));
    EXPECT_EQ(app.reader->current_page, 0u);
    EXPECT_EQ(app.reader->fit_mode, fg::FitMode::FitHeight);

    fg::update(app, press(Key::named_key(NamedKey::Escape)));
    ASSERT_TRUE(app.reader);
    EXPECT_FALSE(app.reader->json_editor);
    fg::update_with_transition(app, press(Key::named_key(NamedKey::Escape)));
    EXPECT_FALSE(app.reader);
    EXPECT_EQ(fg::screen_of(app), fg::Screen::Library);
}

}  // namespace
