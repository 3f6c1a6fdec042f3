// When the frame listener runs, and what the other listeners turn events into.

#include <gtest/gtest.h>

#include <functional>

#include "app/subscription.hpp"
#include "app/update.hpp"
#include "app_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using fg::App;
namespace msg = fg::msg;

// Builds a library where no cover is still pending: "a" already holds a decoded 1x1 cover and "b"
// is recorded as failed. The baseline therefore wants no frames, and a case that clears
// failed_covers turns "b" back into a pending cover.
App with_covers_loaded() {
    App app = apptest::fresh_app();
    app.library.entries = {apptest::manga("a"), apptest::manga("b")};
    app.library.covers["a"] = ui::ImageHandle::from_rgba(1, 1, {0, 0, 0, 255});
    app.library.failed_covers.insert("b");
    return app;
}

// Each case changes the baseline app and states whether frames are wanted. needs_frames and the
// built subscription must agree on that answer. The listener count goes from three to four exactly
// when frames are wanted, so the frame listener is added only in that state.
TEST(Frames, Conditions) {
    struct Case {
        const char* name;
        std::function<void(App&)> setup;
        bool frames;
    };
    const std::vector<Case> cases = {
        {"idle library with every cover", [](App&) {}, false},
        {"a cover still loading", [](App& a) { a.library.failed_covers.clear(); }, true},
        {"covers loading do not count with a reader",
         [](App& a) { a.library.failed_covers.clear(); a.reader.emplace(); }, false},
        {"screen fade running",
         [](App& a) { fg::update_with_transition(a, msg::OpenManga{"none"}); a.selected_manga = "a";
                      // The unknown id "none" changes no screen. The change comes from closing the
                      // details that were selected by hand, and that change starts the screen fade
                      // at now.
                      fg::update_with_transition(a, msg::CloseMangaDetails{}); }, true},
        {"screen fade over",
         [](App& a) { a.selected_manga = "a"; fg::update_with_transition(a, msg::CloseMangaDetails{});
                      // 221 ms is one millisecond past the 220 ms screen fade that update_test
                      // checks, so the fade has ended and nothing else keeps frames going.
                      a.now += 221ms; }, false},
        {"drop highlight running", [](App& a) { fg::update(a, msg::FileHovering{true}); }, true},
        {"drop highlight over",
         [](App& a) { fg::update(a, msg::FileHovering{true}); a.now += 200ms; }, false},
        {"menu fade running with a menu", [](App& a) { fg::update(a, msg::OpenLibraryMenu{}); }, true},
        {"menu fade running but menu closed",
         [](App& a) { fg::update(a, msg::OpenLibraryMenu{}); fg::update(a, msg::CloseContextMenu{}); }, false},
        {"modal fade running with loaded rows",
         [](App& a) { fg::update(a, msg::ShowInformation{{fg::InfoTarget::Page{0}}});
                      // The dialog's rows have arrived, so only the running 180 ms modal fade can
                      // keep frames going here.
                      fg::update(a, msg::InformationLoaded{{"Information", {}}}); }, true},
        {"loaded dialog after its fade",
         [](App& a) { fg::update(a, msg::ShowInformation{{fg::InfoTarget::Page{0}}});
                      // Advancing by exactly the 180 ms modal fade duration ends the fade, and a
                      // dialog that already has its rows needs no further frames.
                      fg::update(a, msg::InformationLoaded{{"Information", {}}}); a.now += 180ms; }, false},
        {"dialog waiting for rows after its fade",
         [](App& a) { fg::update(a, msg::ShowInformation{{fg::InfoTarget::Page{0}}}); a.now += 1s; }, true},
        {"modal fade with the json editor open",
         [](App& a) { a.reader.emplace(); a.reader->json_editor.emplace();
                      // The modal fade is set by hand with the same 180 ms EaseOutExpo settings
                      // that ShowInformation uses. It only counts here because a json editor is
                      // open in the reader.
                      a.modal_fade = fg::Animation(false, 180, fg::Easing::EaseOutExpo);
                      a.modal_fade.go(true, a.now); }, true},
        {"modal fade with nothing open",
         [](App& a) { a.modal_fade = fg::Animation(false, 180, fg::Easing::EaseOutExpo);
                      // The same running modal fade as in the case above, but with no dialog or
                      // editor open, does not ask for frames.
                      a.modal_fade.go(true, a.now); }, false},
        {"card hover running", [](App& a) { fg::update(a, msg::MangaHovered{"a", true}); }, true},
        {"card hover finished and kept on",
         [](App& a) { fg::update(a, msg::MangaHovered{"a", true}); a.now += 160ms; }, false},
        {"chapter hover running", [](App& a) { fg::update(a, msg::ChapterHovered{1, true}); }, true},
        {"cover fading in",
         [](App& a) { a.library.cover_fades.start_animation_by_name("a", a.now); }, true},
        {"page fading in",
         [](App& a) { a.reader.emplace(); a.reader->page_fades.start_animation_by_id(0, a.now); }, true},
        {"reader page still undecoded",
         [](App& a) { a.reader.emplace(); a.reader->page_count = 1;
                      // A listed page with no entry in decoded keeps frames going until its image
                      // arrives.
                      a.reader->pages = {{fg::FileLocation{"/p/0"}, 0}}; }, true},
        {"reader page decoded",
         [](App& a) { a.reader.emplace(); a.reader->page_count = 1;
                      a.reader->pages = {{fg::FileLocation{"/p/0"}, 0}};
                      // Adding the decoded image for page 0 is the only difference from the
                      // undecoded case above, and it makes frames stop.
                      a.reader->decoded[0] = ui::ImageHandle::from_rgba(1, 1, {0, 0, 0, 255}); }, false},
    };
    // Each case starts from a fresh baseline, so one setup cannot leak into the next.
    for (const Case& c : cases) {
        App app = with_covers_loaded();
        c.setup(app);
        EXPECT_EQ(fg::needs_frames(app), c.frames) << c.name;
        ui::Subscription sub = fg::subscription(app);
        EXPECT_EQ(sub.wants_frames(), c.frames) << c.name;
        // Three listeners are present in every case; the fourth appears only when frames are
        // wanted.
        EXPECT_EQ(sub.listeners().size(), c.frames ? 4u : 3u) << c.name;
    }
}

// Hovering and then leaving a card leaves a reverse animation running, so frames are still needed.
// A tick 170 ms later is past the 160 ms that the hover case in Conditions uses, so the finished,
// switched-off entry is pruned, card_hover empties and frames stop.
TEST(Frames, HoverStopsAfterTicksPruneIt) {
    App app = with_covers_loaded();
    fg::update(app, msg::MangaHovered{"a", true});
    fg::update(app, msg::MangaHovered{"a", false});
    EXPECT_TRUE(fg::needs_frames(app));
    fg::update(app, msg::Tick{app.now + 170ms});
    EXPECT_FALSE(fg::needs_frames(app));
    EXPECT_TRUE(app.library.card_hover.empty());
}

TEST(Subscription, EventsBecomeMessages) {
    App app = apptest::fresh_app();
    ui::Subscription sub = fg::subscription(app);
    // Dispatches one event with a capture status that defaults to Ignored, then unwraps every
    // resulting ui::Message into an fg::Message so the tests can use std::get on it.
    auto one = [&](const ui::Event& e, ui::Status s = ui::Status::Ignored) {
        std::vector<ui::Message> out = sub.dispatch(e, s);
        std::vector<fg::Message> msgs;
        for (auto& m : out) msgs.push_back(apptest::unwrap(m));
        return msgs;
    };

    // Opening the window is reported as a resize, with the integer size carried as float width and
    // height.
    auto resized = one(ui::WindowOpened{{1280, 800}});
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(std::get<msg::WindowResized>(resized[0]).width, 1280.0f);
    EXPECT_EQ(std::get<msg::WindowResized>(one(ui::WindowResized{{900, 600}})[0]).height, 600.0f);
    EXPECT_TRUE(std::get<msg::FileHovering>(one(ui::FileHovered{"/a"})[0]).hovering);
    EXPECT_FALSE(std::get<msg::FileHovering>(one(ui::FilesHoveredLeft{})[0]).hovering);
    EXPECT_EQ(std::get<msg::FileDropped>(one(ui::FileDropped{"/a b.cbz"})[0]).path, "/a b.cbz");
    // Window events count even when a widget captured them.
    EXPECT_EQ(one(ui::FileDropped{"/x"}, ui::Status::Captured).size(), 1u);

    // Cursor moves pass through when ignored but give no message once a widget has captured them,
    // unlike the window and file events above.
    auto cursor = one(ui::CursorMoved{{5, 6}});
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(std::get<msg::CursorMoved>(cursor[0]).y, 6.0f);
    EXPECT_TRUE(one(ui::CursorMoved{{5, 6}}, ui::Status::Captured).empty());

    // A key press is forwarded whole inside KeyboardEvent rather than translated. Releases also
    // pass, a captured press is dropped, and a window focus event yields nothing.
    ui::KeyPressed press{ui::Key::from_character("l"), {}, "l", false};
    auto key = one(press);
    ASSERT_EQ(key.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ui::KeyPressed>(std::get<msg::KeyboardEvent>(key[0]).event));
    EXPECT_EQ(one(ui::KeyReleased{ui::Key::from_character("l"), {}}).size(), 1u);
    EXPECT_TRUE(one(press, ui::Status::Captured).empty());
    EXPECT_TRUE(one(ui::WindowFocused{}).empty());
}

}  // namespace
