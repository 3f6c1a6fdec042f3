/*
 * Checks what fg::boot returns: the initial App state and its animation settings, the batch of
 * start-up tasks and how they answer with and without saved files, plus the application theme and
 * the embedded logo. Every task is run through apptest::run_one, so each one must publish exactly
 * one message.
 */
#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "app/theme.hpp"

namespace {

TEST(Boot, InitialState) {
    const fg::Instant before = fg::Clock::now();
    // boot returns the state and its start-up task as a pair; only the state is checked in this
    // test.
    auto [app, task] = fg::boot();
    EXPECT_FALSE(app.reader);
    EXPECT_TRUE(app.library.entries.empty());
    EXPECT_FALSE(app.library.notice);
    EXPECT_FALSE(app.scanning);
    EXPECT_FALSE(app.selected_manga);
    EXPECT_FALSE(app.context_menu);
    EXPECT_FALSE(app.menu_position);
    EXPECT_FALSE(app.info);
    EXPECT_EQ(app.prefs, fg::ReaderPrefs{});
    EXPECT_EQ(app.prefs.fit_mode, fg::FitMode::FitHeight);
    EXPECT_EQ(app.cursor, (ui::Point{0, 0}));
    EXPECT_EQ(app.window_size, (ui::Size{1280, 800}));
    EXPECT_EQ(app.chapter_list_offset, 0.0f);
    EXPECT_FALSE(app.file_hovering);
    EXPECT_GE(app.now, before);
    // now and started_at must be equal right after boot, and not earlier than the instant read
    // before the call.
    EXPECT_EQ(app.now, app.started_at);
    EXPECT_EQ(fg::App::title(app), "farrowglint");
}

TEST(Boot, AnimationsAtRest) {
    fg::App app = apptest::fresh_app();
    struct Case { const char* name; const fg::Animation& a; float ms; fg::Easing easing; };
    const Case cases[] = {
        {"screen_fade", app.screen_fade, 100, fg::Easing::EaseInOutSine},
        {"drop_fade", app.drop_fade, 200, fg::Easing::EaseOutExpo},
        {"menu_fade", app.menu_fade, 100, fg::Easing::EaseInOutSine},
        {"modal_fade", app.modal_fade, 100, fg::Easing::EaseInOutSine},
    };
    // At rest means no value and no start instant; the table pins each animation's duration in
    // milliseconds and its easing.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.duration_ms, c.ms) << c.name;
        EXPECT_EQ(c.a.easing, c.easing) << c.name;
        EXPECT_FALSE(c.a.value) << c.name;
        EXPECT_FALSE(c.a.start) << c.name;
    }
    // The two hover collections keep their animations on and cover fades do not; the durations are
    // read from what each collection's factory() produces.
    EXPECT_TRUE(app.library.card_hover.keep_on);
    EXPECT_FALSE(app.library.cover_fades.keep_on);
    EXPECT_TRUE(app.library.chapter_hover.keep_on);
    EXPECT_EQ(app.library.card_hover.factory().duration_ms, 160.0f);
    EXPECT_EQ(app.library.cover_fades.factory().duration_ms, 180.0f);
    EXPECT_EQ(app.library.chapter_hover.factory().duration_ms, 160.0f);
}

TEST(Boot, ThreeTasksInOrder) {
    auto [app, task] = fg::boot();
    ASSERT_EQ(task.kind(), ui::Task::Kind::Batch);
    const auto& tasks = task.tasks();
    ASSERT_EQ(tasks.size(), 3u);

    // An empty home: no library file yet, so an empty list; default settings.
    fg::Message first = apptest::run_one(tasks[0]);
    // With no library file the load still succeeds with an empty list; on failure the result's
    // error() text is printed.
    auto* loaded = std::get_if<fg::msg::LibraryLoaded>(&first);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->result.has_value()) << loaded->result.error();
    EXPECT_TRUE(loaded->result->empty());

    fg::Message second = apptest::run_one(tasks[1]);
    auto* prefs = std::get_if<fg::msg::PrefsLoaded>(&second);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->prefs, fg::ReaderPrefs{});

    // The third task is a window size query; the manual runtime answers it from opts.window, here
    // 1000 × 700, which comes back as a WindowResized carrying those values as floats.
    ASSERT_EQ(tasks[2].kind(), ui::Task::Kind::WindowSize);
    ui::ManualRuntime::Options opts;
    opts.window = {1000, 700};
    fg::Message third = apptest::run_one(tasks[2], opts);
    auto* size = std::get_if<fg::msg::WindowResized>(&third);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1000.0f);
    EXPECT_EQ(size->height, 700.0f);
}

TEST(Boot, LoadsSavedPreferencesAndLibrary) {
    // Both files go under the test home where boot reads them; a library that is not JSON must not
    // stop the saved prefs from loading.
    const auto dir = fgtest::home() / ".local/share/farrowglint";
    apptest::write_file(dir / "prefs.json",
                        R"({"fit_mode":"FitWidth","reading_mode":"DoublePage","direction":"RightToLeft","spacing":"WithoutSpace","zoom":1.5})");
    apptest::write_file(dir / "library.json", "not json");
    auto [app, task] = fg::boot();
    // tasks()[1] is the prefs load and tasks()[0] the library load, the same order
    // ThreeTasksInOrder checks.
    fg::Message prefs = apptest::run_one(task.tasks()[1]);
    EXPECT_EQ(std::get<fg::msg::PrefsLoaded>(prefs).prefs.fit_mode, fg::FitMode::FitWidth);
    EXPECT_EQ(std::get<fg::msg::PrefsLoaded>(prefs).prefs.zoom, 1.5f);
    // A damaged library answers an error, which update drops.
    fg::Message lib = apptest::run_one(task.tasks()[0]);
    auto& loaded = std::get<fg::msg::LibraryLoaded>(lib);
    EXPECT_FALSE(loaded.result.has_value());
}

TEST(Theme, Palette) {
    const fg::Theme& theme = fg::app_theme();
    EXPECT_EQ(theme.name, "farrowglint");
    EXPECT_EQ(theme.palette.background, ui::Color::from_hex("#0A0A0A"));
    EXPECT_EQ(theme.palette.text, ui::Color::from_hex("#EDEDED"));
    EXPECT_EQ(theme.palette.primary, ui::Color::from_hex("#E09EBB"));
    EXPECT_EQ(theme.palette.success, ui::Color::from_hex("#4ADE80"));
    EXPECT_EQ(theme.palette.warning, ui::Color::from_hex("#F5C14E"));
    EXPECT_EQ(theme.palette.danger, ui::Color::from_hex("#F87171"));
    // app_theme hands out one shared object: a second call yields the same address.
    EXPECT_EQ(&fg::app_theme(), &theme);
}

}  // namespace

#include "app/logo.hpp"

namespace {

TEST(Logo, EmbeddedLogoDecodes) {
    auto image = fg::decode_logo();
    ASSERT_TRUE(image.has_value()) << image.error();
    EXPECT_EQ(image->width, 1024u);
    EXPECT_EQ(image->height, 1024u);
    const ui::ImageHandle& handle = fg::logo_image();
    EXPECT_EQ(handle.width(), 1024u);
    // logo_image likewise hands out one shared handle, 1024 wide like the decoded image.
    EXPECT_EQ(&handle, &fg::logo_image());
}

}  // namespace
