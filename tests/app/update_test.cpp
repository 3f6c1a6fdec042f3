// `update` driven directly: each message with the state before and after and
// the shape of the task it returns.

#include <gtest/gtest.h>

#include <functional>

#include "app/subscription.hpp"
#include "app/update.hpp"
#include "app_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using apptest::manga;
using fg::App;
using fg::Message;
using Kind = ui::Task::Kind;
namespace msg = fg::msg;

// Expected shape of the task that update returns. batch is compared only when kind is Batch, so it
// stays 0 for the other kinds.
struct Shape {
    Kind kind = Kind::None;
    std::size_t batch = 0;  // number of tasks when kind is Batch
};
// Shorthands for the expected task shapes, so that case tables read as none, job, dialog or
// batch(n).
constexpr Shape none{Kind::None};
constexpr Shape job{Kind::Job};
constexpr Shape dialog{Kind::Dialog};
constexpr Shape batch(std::size_t n) { return {Kind::Batch, n}; }

// One table row: before and after may be null and are then skipped. message is a factory, so each
// case builds its message only when it runs, after any captured paths exist.
struct Case {
    std::string name;
    std::function<void(App&)> before;
    std::function<Message()> message;
    std::function<void(const App&)> after;
    Shape task;
};

// Runs every case on its own fresh app and labels failures with the case name. Only the returned
// task's shape is checked; the task itself is never run, so jobs that touch files do not execute
// here.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = apptest::fresh_app();
        if (c.before) c.before(app);
        ui::Task task = fg::update(app, c.message());
        EXPECT_EQ(task.kind(), c.task.kind);
        if (c.task.kind == Kind::Batch) EXPECT_EQ(task.tasks().size(), c.task.batch);
        if (c.after) c.after(app);
    }
}

// A reader for manga "r" whose n pages point at "/p/0", "/p/1", … with index i. page_count
// matches, and no page has a decoded image.
fg::ReaderState reader_with_pages(std::size_t n) {
    fg::ReaderState r;
    r.manga_id = "r";
    for (std::size_t i = 0; i < n; ++i) r.pages.push_back({fg::FileLocation{"/p/" + std::to_string(i)}, i});
    r.page_count = n;
    return r;
}

// With with_cover, the scan gets a cover page path. The path never has to exist, because run_cases
// only inspects the returned task and does not run it.
fg::ScannedManga scanned(std::string id, bool with_cover) {
    fg::ScannedManga s{manga(std::move(id)), std::nullopt};
    if (with_cover) s.cover_page = fg::PageEntry{fg::FileLocation{"/nowhere/c.png"}, 0};
    return s;
}

// Presets a notice so cases can show whether a message clears it or leaves it alone.
void with_notice(App& app) { app.library.notice = "old"; }
// Opens the library context menu so cases can show whether a message closes it.
void with_menu(App& app) { app.context_menu = fg::ContextMenu{fg::ContextMenu::Library{}}; }

// A temp folder holds a text file and a file starting with "%PDF-1.4". Picking opens a dialog and
// clears the notice. A picked folder or pdf starts a scan job, while the text file only sets an
// "unsupported file" notice with its full path.
TEST(UpdateLibrary, PickingAndImporting) {
    const auto dir = fgtest::temp_dir("picked");
    apptest::write_file(dir / "notes.txt", "x");
    apptest::write_file(dir / "book.pdf", "%PDF-1.4");
    // The full path string of the text file is built once, because the expected notice embeds it.
    const std::string txt = (dir / "notes.txt").string();
    run_cases({
        {"pick folder clears the notice", with_notice, [] { return msg::PickFolder{}; },
         [](const App& a) { EXPECT_FALSE(a.library.notice); }, dialog},
        {"pick file clears the notice", with_notice, [] { return msg::PickFile{}; },
         [](const App& a) { EXPECT_FALSE(a.library.notice); }, dialog},
        {"dismissed folder picker", nullptr, [] { return msg::FolderPicked{}; },
         [](const App& a) { EXPECT_FALSE(a.scanning); }, none},
        {"picked folder scans", with_notice, [&] { return msg::FolderPicked{dir}; },
         [](const App& a) {
             EXPECT_TRUE(a.scanning);
             EXPECT_EQ(a.library.notice, "old");  // only pick and drop clear it
         },
         job},
        {"dismissed file picker", nullptr, [] { return msg::FilePicked{}; }, nullptr, none},
        {"picked text file", nullptr, [&] { return msg::FilePicked{dir / "notes.txt"}; },
         [&](const App& a) {
             EXPECT_EQ(a.library.notice, "unsupported file: " + txt);
             EXPECT_FALSE(a.scanning);
         },
         none},
        {"picked pdf", nullptr, [&] { return msg::FilePicked{dir / "book.pdf"}; },
         [](const App& a) { EXPECT_TRUE(a.scanning); }, job},
        {"scan error becomes the notice",
         [](App& a) { a.scanning = true; },
         [] { return msg::MangaScanned{std::unexpected("no pages found")}; },
         [](const App& a) {
             // A failed scan ends scanning and shows the error text itself as the notice.
             EXPECT_FALSE(a.scanning);
             EXPECT_EQ(a.library.notice, "no pages found");
         },
         none},
        {"scanned manga with a cover page: save and cover",
         [](App& a) { a.scanning = true; a.library.failed_covers.insert("m1"); },
         [] { return msg::MangaScanned{scanned("m1", true)}; },
         [](const App& a) {
             // batch(2) holds the library save plus one cover job. Dropping "m1" from
             // failed_covers lets its cover count as pending again, so covers_pending turns true.
             EXPECT_FALSE(a.scanning);
             ASSERT_EQ(a.library.entries.size(), 1u);
             EXPECT_FALSE(a.library.failed_covers.contains("m1"));
             EXPECT_TRUE(fg::covers_pending(a.library));
         },
         batch(2)},
        {"scanned manga without a cover page is marked failed at once", nullptr,
         [] { return msg::MangaScanned{scanned("m1", false)}; },
         [](const App& a) {
             // With no cover page there is nothing to load, so the id goes straight into
             // failed_covers and the batch holds only the save.
             EXPECT_TRUE(a.library.failed_covers.contains("m1"));
             EXPECT_FALSE(fg::covers_pending(a.library));
         },
         batch(1)},
        {"successful import keeps the notice", with_notice,
         [] { return msg::MangaScanned{scanned("m1", true)}; },
         [](const App& a) { EXPECT_EQ(a.library.notice, "old"); }, batch(2)},
    });
}

// Scanning an id that already exists replaces that entry at its index, so the order stays a, b.
// The new scan's title is taken, and so is its last_read_page: the 7 set by hand becomes 0.
TEST(UpdateLibrary, ReimportReplacesInPlace) {
    App app = apptest::fresh_app();
    fg::update(app, msg::MangaScanned{scanned("a", true)});
    fg::update(app, msg::MangaScanned{scanned("b", true)});
    fg::ScannedManga again = scanned("a", true);
    again.manga.title = "New title";
    again.manga.last_read_page = 0;
    app.library.entries[0].last_read_page = 7;
    fg::update(app, msg::MangaScanned{again});
    ASSERT_EQ(app.library.entries.size(), 2u);
    EXPECT_EQ(app.library.entries[0].id, "a");
    EXPECT_EQ(app.library.entries[0].title, "New title");
    EXPECT_EQ(app.library.entries[0].last_read_page, 0u);
    EXPECT_EQ(app.library.entries[1].id, "b");
}

// A failed cover goes into failed_covers and stores no image. An arriving cover stores the image
// and accent and starts its fade at progress 0. Removing or clearing closes the menu and returns
// one Job, even for an id that is not in the library.
TEST(UpdateLibrary, CoversRemovalAndClearing) {
    auto thumb = ui::ImageHandle::from_rgba(1, 1, {1, 2, 3, 255});
    auto two = [](App& a) {
        a.library.entries = {manga("a"), manga("b")};
        with_menu(a);
    };
    run_cases({
        {"failed cover", nullptr,
         [] { return msg::CoverLoaded{"a", std::unexpected("bad")}; },
         [](const App& a) {
             EXPECT_TRUE(a.library.failed_covers.contains("a"));
             EXPECT_FALSE(a.library.covers.contains("a"));
         },
         none},
        {"cover arrives and fades in", nullptr,
         [&] { return msg::CoverLoaded{"a", fg::LoadedCover{thumb, fg::Rgb{10, 20, 30}}}; },
         [&](const App& a) {
             EXPECT_EQ(a.library.covers.at("a"), thumb);
             EXPECT_EQ(a.library.accents.at("a"), (fg::Rgb{10, 20, 30}));
             EXPECT_TRUE(a.library.cover_fades.animations.at("a").is_running(a.now));
             EXPECT_EQ(a.library.cover_fades.animation_progress_by_name("a", a.now), 0.0f);
         },
         none},
        {"remove closes the menu and saves", two, [] { return msg::RemoveManga{"a"}; },
         [](const App& a) {
             EXPECT_FALSE(a.context_menu);
             ASSERT_EQ(a.library.entries.size(), 1u);
             EXPECT_EQ(a.library.entries[0].id, "b");
         },
         job},
        {"remove of an unknown id still saves", two, [] { return msg::RemoveManga{"zz"}; },
         [](const App& a) { EXPECT_EQ(a.library.entries.size(), 2u); }, job},
        {"clear closes the menu and saves", two, [] { return msg::ClearLibrary{}; },
         [](const App& a) {
             EXPECT_FALSE(a.context_menu);
             EXPECT_TRUE(a.library.entries.empty());
         },
         job},
    });
}

// A cover whose fade has reached 1.0 after a second goes back to progress 0 when it arrives again.
TEST(UpdateLibrary, CoverArrivingTwiceRestartsItsFade) {
    App app = apptest::fresh_app();
    auto thumb = ui::ImageHandle::from_rgba(1, 1, {1, 2, 3, 255});
    fg::update(app, msg::CoverLoaded{"a", fg::LoadedCover{thumb, {}}});
    app.now += 1s;
    EXPECT_EQ(app.library.cover_fades.animation_progress_by_name("a", app.now), 1.0f);
    fg::update(app, msg::CoverLoaded{"a", fg::LoadedCover{thumb, {}}});
    EXPECT_EQ(app.library.cover_fades.animation_progress_by_name("a", app.now), 0.0f);
}

// Every menu opens at the cursor (30, 40) with a 120 ms EaseOutSine fade heading to true, at
// position 0 when it opens. A new menu replaces the old one, and saving with no reader or an
// unknown manga only closes the menu.
TEST(UpdateLibrary, ContextMenus) {
    auto at_cursor = [](App& a) { a.cursor = {30, 40}; };
    // Returns a check bound to the expected menu, so each case states only which menu it expects.
    auto opened = [](fg::ContextMenu expected) {
        return [expected](const App& a) {
            ASSERT_TRUE(a.context_menu);
            EXPECT_EQ(*a.context_menu, expected);
            EXPECT_EQ(a.menu_position, (ui::Point{30, 40}));
            EXPECT_EQ(a.menu_fade.duration_ms, 120.0f);
            EXPECT_EQ(a.menu_fade.easing, fg::Easing::EaseOutSine);
            EXPECT_TRUE(a.menu_fade.value);
            EXPECT_TRUE(a.menu_fade.is_running(a.now));
            EXPECT_EQ(a.menu_fade.position(a.now), 0.0f);
        };
    };
    using CM = fg::ContextMenu;
    run_cases({
        {"library", at_cursor, [] { return msg::OpenLibraryMenu{}; }, opened({CM::Library{}}), none},
        {"manga", at_cursor, [] { return msg::OpenMangaMenu{"a"}; }, opened({CM::Manga{"a"}}), none},
        {"chapter", at_cursor, [] { return msg::OpenChapterMenu{"a", 2}; },
         opened({CM::Chapter{"a", 2}}), none},
        {"page without reader counts nothing", at_cursor, [] { return msg::OpenPageMenu{4}; },
         opened({CM::Page{4, 0}}), none},
        {"ocr toggle", at_cursor, [] { return msg::OpenOcrMenu{}; }, opened({CM::OcrToggle{}}), none},
        {"bubble", at_cursor, [] { return msg::OpenBubbleMenu{1, 3}; }, opened({CM::Bubble{1, 3}}), none},
        {"another menu replaces the open one",
         [&](App& a) { at_cursor(a); with_menu(a); },
         [] { return msg::OpenMangaMenu{"b"}; }, opened({CM::Manga{"b"}}), none},
        {"close", with_menu, [] { return msg::CloseContextMenu{}; },
         [](const App& a) { EXPECT_FALSE(a.context_menu); }, none},
        {"save image without reader closes the menu only", with_menu,
         [] { return msg::SaveImage{0}; }, [](const App& a) { EXPECT_FALSE(a.context_menu); }, none},
        {"save chapter of an unknown manga closes the menu only", with_menu,
         [] { return msg::SaveChapter{"zz", 0}; }, [](const App& a) { EXPECT_FALSE(a.context_menu); },
         none},
    });
}

// On page 1, three of the four OCR boxes are hidden, so the page menu carries 3. Page 2 has no
// results and carries 0, and a missing result set also counts 0.
TEST(UpdateLibrary, PageMenuCountsHiddenBoxes) {
    App app = apptest::fresh_app();
    app.reader = reader_with_pages(3);
    fg::OcrBox shown, hidden;
    hidden.hidden = true;
    app.reader->ocr_results[1] = {hidden, shown, hidden, hidden};
    fg::update(app, msg::OpenPageMenu{1});
    EXPECT_EQ(*app.context_menu, (fg::ContextMenu{fg::ContextMenu::Page{1, 3}}));
    fg::update(app, msg::OpenPageMenu{2});
    EXPECT_EQ(*app.context_menu, (fg::ContextMenu{fg::ContextMenu::Page{2, 0}}));
    EXPECT_EQ(fg::count_flagged_records(std::nullopt, 1), 0u);
}

// An image save error is always reported, even with the text "cancelled". A chapter save that
// fails with exactly "cancelled" is silent, but "Cancelled" with a capital letter is reported, so
// the comparison is case-sensitive.
TEST(UpdateLibrary, SaveAnswers) {
    run_cases({
        {"image save error, even cancelled", nullptr,
         [] { return msg::ImageSaved{std::unexpected("cancelled")}; },
         [](const App& a) { EXPECT_EQ(a.library.notice, "Failed to save image: cancelled"); }, none},
        {"chapter save cancelled changes nothing", with_notice,
         [] { return msg::ChapterSaved{std::unexpected("cancelled")}; },
         [](const App& a) { EXPECT_EQ(a.library.notice, "old"); }, none},
        {"chapter save error", nullptr,
         [] { return msg::ChapterSaved{std::unexpected("Cancelled")}; },
         [](const App& a) { EXPECT_EQ(a.library.notice, "Failed to save chapter: Cancelled"); }, none},
    });
    // Successful saves print their path to stdout, one line each in call order, and set no notice.
    App app = apptest::fresh_app();
    testing::internal::CaptureStdout();
    fg::update(app, msg::ImageSaved{std::filesystem::path("/tmp/a b.png")});
    fg::update(app, msg::ChapterSaved{std::filesystem::path("/tmp/x - y.cbz")});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Image saved to: /tmp/a b.png\nChapter saved to: /tmp/x - y.cbz\n");
    EXPECT_FALSE(app.library.notice);
}

// Showing information closes any menu and opens a dialog for the target with no rows yet, fading
// in over 180 ms with EaseOutExpo. Rows that arrive with no dialog open are dropped. Showing again
// replaces the target and discards rows already loaded.
TEST(UpdateLibrary, InformationDialog) {
    fg::InfoRows rows{"Manga information", {{"Title", "A"}}};
    // Opens a dialog for manga "a" that is still waiting for its rows.
    auto open = [](App& a) { a.info = fg::InfoDialog{{fg::InfoTarget::Manga{"a"}}, std::nullopt}; };
    run_cases({
        {"show opens loading and fades in", with_menu,
         [] { return msg::ShowInformation{{fg::InfoTarget::Page{2}}}; },
         [](const App& a) {
             EXPECT_FALSE(a.context_menu);
             ASSERT_TRUE(a.info);
             EXPECT_EQ(a.info->target, (fg::InfoTarget{fg::InfoTarget::Page{2}}));
             EXPECT_FALSE(a.info->rows);
             EXPECT_EQ(a.modal_fade.duration_ms, 180.0f);
             EXPECT_EQ(a.modal_fade.easing, fg::Easing::EaseOutExpo);
             EXPECT_TRUE(a.modal_fade.value);
             EXPECT_TRUE(a.modal_fade.is_running(a.now));
         },
         none},
        {"rows after closing are dropped", nullptr, [&] { return msg::InformationLoaded{rows}; },
         [](const App& a) { EXPECT_FALSE(a.info); }, none},
        {"rows fill the open dialog", open, [&] { return msg::InformationLoaded{rows}; },
         [&](const App& a) { EXPECT_EQ(a.info->rows, rows); }, none},
        {"close", open, [] { return msg::CloseInformation{}; },
         [](const App& a) { EXPECT_FALSE(a.info); }, none},
        {"show again starts over", [&](App& a) { open(a); a.info->rows = rows; },
         [] { return msg::ShowInformation{{fg::InfoTarget::Chapter{"b", 1}}}; },
         [](const App& a) {
             EXPECT_EQ(a.info->target, (fg::InfoTarget{fg::InfoTarget::Chapter{"b", 1}}));
             EXPECT_FALSE(a.info->rows);
         },
         none},
    });
}

// A load error leaves the library and the notice as they were. A loaded list replaces the entries,
// clears card hovers and returns one cover job per entry, so an empty list gives batch(0). Opening
// a manga with chapters selects it at once, while a flat manga returns a job and stays unselected.
TEST(UpdateLibrary, LibraryLoadAndDetails) {
    // One entry "old" with a running card hover, so loads can show that they replace the entries
    // and drop the hover.
    auto hovered = [](App& a) {
        a.library.entries = {manga("old")};
        a.library.card_hover.animate_by_name("old", true, a.now);
    };
    run_cases({
        {"load error is dropped", hovered,
         [] { return msg::LibraryLoaded{std::unexpected("no config dir")}; },
         [](const App& a) {
             EXPECT_EQ(a.library.entries.size(), 1u);
             EXPECT_FALSE(a.library.notice);
         },
         none},
        {"empty list: empty batch", hovered, [] { return msg::LibraryLoaded{std::vector<fg::Manga>{}}; },
         [](const App& a) {
             EXPECT_TRUE(a.library.entries.empty());
             EXPECT_TRUE(a.library.card_hover.empty());
         },
         batch(0)},
        {"one cover job per entry", hovered,
         [] { return msg::LibraryLoaded{std::vector<fg::Manga>{manga("a"), manga("b"), manga("c")}}; },
         [](const App& a) { EXPECT_EQ(a.library.entries.size(), 3u); }, batch(3)},
        {"open an unknown manga", nullptr, [] { return msg::OpenManga{"zz"}; },
         [](const App& a) { EXPECT_FALSE(a.selected_manga); }, none},
        {"open a manga with chapters shows its details",
         [](App& a) { a.library.entries = {manga("a", true)}; a.chapter_list_offset = 50; },
         [] { return msg::OpenManga{"a"}; },
         [](const App& a) {
             EXPECT_EQ(a.selected_manga, "a");
             EXPECT_EQ(a.chapter_list_offset, 0.0f);
         },
         none},
        {"open a flat manga lists its pages first", [](App& a) { a.library.entries = {manga("a")}; },
         [] { return msg::OpenManga{"a"}; },
         [](const App& a) { EXPECT_FALSE(a.selected_manga); }, job},
        {"close details", [](App& a) { a.selected_manga = "a"; a.chapter_list_offset = 9; },
         [] { return msg::CloseMangaDetails{}; },
         [](const App& a) {
             EXPECT_FALSE(a.selected_manga);
             EXPECT_EQ(a.chapter_list_offset, 0.0f);
         },
         none},
        {"chapter list scrolled", nullptr,
         [] {
             ui::Viewport v;
             v.absolute = {0, 120.5f};
             return msg::ChapterListScrolled{v};
         },
         [](const App& a) { EXPECT_EQ(a.chapter_list_offset, 120.5f); }, none},
        {"saved answers change nothing", with_notice, [] { return msg::LibrarySaved{}; },
         [](const App& a) { EXPECT_EQ(a.library.notice, "old"); }, none},
        {"prefs saved", nullptr, [] { return msg::PrefsSaved{}; }, nullptr, none},
        {"results saved", nullptr, [] { return msg::OcrResultsSaved{}; }, nullptr, none},
        {"prefs loaded", nullptr,
         [] {
             // Non-default zoom and direction show that the loaded prefs replace the app's prefs.
             fg::ReaderPrefs p;
             p.zoom = 2.0f;
             p.direction = fg::Direction::RightToLeft;
             return msg::PrefsLoaded{p};
         },
         [](const App& a) {
             EXPECT_EQ(a.prefs.zoom, 2.0f);
             EXPECT_EQ(a.prefs.direction, fg::Direction::RightToLeft);
         },
         none},
    });
}

// A drop always ends the hover highlight. An unsupported drop sets a notice with its path, and a
// pdf dropped on the details screen starts a scan and clears the notice. With a reader open, a
// drop only ends the highlight, and a hover never starts one.
TEST(UpdateLibrary, DropsAndHovering) {
    const auto dir = fgtest::temp_dir("drops");
    apptest::write_file(dir / "a.pdf", "%PDF-1.4");
    apptest::write_file(dir / "a.txt", "x");
    const auto pdf = dir / "a.pdf";
    const auto txt = dir / "a.txt";
    // Presets the notice "old" and starts a hover, so each drop case can check both the highlight
    // and the notice.
    auto hovering = [](App& a) {
        a.library.notice = "old";
        fg::update(a, msg::FileHovering{true});
    };
    auto hover_ended = [](const App& a) {
        EXPECT_FALSE(a.file_hovering);
        EXPECT_FALSE(a.drop_fade.value);
    };
    run_cases({
        {"unsupported drop", hovering, [&] { return msg::FileDropped{txt}; },
         [&](const App& a) {
             hover_ended(a);
             EXPECT_EQ(a.library.notice, "unsupported drop: " + txt.string());
         },
         none},
        {"pdf dropped on the details screen imports it",
         [&](App& a) { hovering(a); a.selected_manga = "x"; },
         [&] { return msg::FileDropped{pdf}; },
         [&](const App& a) {
             hover_ended(a);
             EXPECT_TRUE(a.scanning);
             EXPECT_FALSE(a.library.notice);
         },
         job},
        {"drop on the reader only ends the highlight",
         [&](App& a) { hovering(a); a.reader = reader_with_pages(1); },
         [&] { return msg::FileDropped{pdf}; },
         [&](const App& a) {
             hover_ended(a);
             EXPECT_FALSE(a.scanning);
             EXPECT_EQ(a.library.notice, "old");
         },
         none},
        {"hover starts the highlight", nullptr, [] { return msg::FileHovering{true}; },
         [](const App& a) {
             EXPECT_TRUE(a.file_hovering);
             EXPECT_TRUE(a.drop_fade.value);
             EXPECT_EQ(a.drop_fade.duration_ms, 200.0f);
             EXPECT_TRUE(a.drop_fade.is_running(a.now));
         },
         none},
        {"hover is ignored with a reader open", [](App& a) { a.reader = reader_with_pages(1); },
         [] { return msg::FileHovering{true}; },
         [](const App& a) {
             EXPECT_FALSE(a.file_hovering);
             // An unset start shows that the drop fade was never started, not merely started and
             // turned off.
             EXPECT_FALSE(a.drop_fade.start);
         },
         none},
    });

    // A repeated value does not restart the highlight.
    App app = apptest::fresh_app();
    fg::update(app, msg::FileHovering{true});
    const auto started = app.drop_fade.start;
    // The pause means a restarted fade stamped from a later time would show a different start
    // value.
    std::this_thread::sleep_for(2ms);
    fg::update(app, msg::FileHovering{true});
    EXPECT_EQ(app.drop_fade.start, started);
}

// Cursor and window size are stored as given, and key releases produce nothing. Leaving a card
// that was never hovered adds no entry, while hovering a chapter row adds its id.
TEST(UpdateLibrary, InputAndTicks) {
    run_cases({
        {"cursor", nullptr, [] { return msg::CursorMoved{3.5f, 4.5f}; },
         [](const App& a) { EXPECT_EQ(a.cursor, (ui::Point{3.5f, 4.5f})); }, none},
        {"window size", nullptr, [] { return msg::WindowResized{900, 600}; },
         [](const App& a) { EXPECT_EQ(a.window_size, (ui::Size{900, 600})); }, none},
        {"key release is dropped", nullptr,
         [] { return msg::KeyboardEvent{ui::KeyReleased{ui::Key::named_key(ui::NamedKey::Escape), {}}}; },
         nullptr, none},
        {"hover of a card", nullptr, [] { return msg::MangaHovered{"a", true}; },
         [](const App& a) { EXPECT_TRUE(a.library.card_hover.animations.at("a").is_running(a.now)); },
         none},
        {"leaving a card never hovered makes no entry", nullptr,
         [] { return msg::MangaHovered{"a", false}; },
         [](const App& a) { EXPECT_TRUE(a.library.card_hover.empty()); }, none},
        {"hover of a chapter row", nullptr, [] { return msg::ChapterHovered{2, true}; },
         [](const App& a) { EXPECT_TRUE(a.library.chapter_hover.contains(std::uint64_t{2})); }, none},
    });
}

// After 100 ms the cover and page fades are still running and kept. At 1.1 s finished entries are
// pruned, except a hover still switched on. A frame stamped earlier than now leaves now unchanged.
TEST(UpdateLibrary, TickMovesNowAndPrunes) {
    App app = apptest::fresh_app();
    app.reader = reader_with_pages(2);
    fg::update(app, msg::MangaHovered{"stays", true});
    fg::update(app, msg::MangaHovered{"leaves", true});
    fg::update(app, msg::MangaHovered{"leaves", false});
    app.library.cover_fades.start_animation_by_name("c", app.now);
    app.reader->page_fades.start_animation_by_id(1, app.now);

    // Early enough that none of the fades started above has finished, so nothing is pruned yet.
    const fg::Instant early = app.now + 100ms;
    fg::update(app, msg::Tick{early});
    EXPECT_EQ(app.now, early);
    EXPECT_TRUE(app.library.cover_fades.contains("c"));
    EXPECT_TRUE(app.reader->page_fades.contains(std::uint64_t{1}));

    const fg::Instant late = early + 1s;
    fg::update(app, msg::Tick{late});
    EXPECT_EQ(app.now, late);
    EXPECT_TRUE(app.library.card_hover.contains("stays"));  // finished but still on
    EXPECT_FALSE(app.library.card_hover.contains("leaves"));
    EXPECT_FALSE(app.library.cover_fades.contains("c"));
    EXPECT_TRUE(app.reader->page_fades.empty());

    // A frame stamped before `now` does not move it back.
    fg::update(app, msg::Tick{early});
    EXPECT_EQ(app.now, late);
}

// Without a reader, reader and recognition messages have no effect beyond closing an open menu,
// and zoom stays at 1.0. CloseReader still returns a batch of one task.
TEST(UpdateReaderSide, WithoutReaderOnlyTheExtraEffects) {
    run_cases({
        {"detect text closes the menu", with_menu, [] { return msg::DetectTextOnPage{0}; },
         [](const App& a) { EXPECT_FALSE(a.context_menu); }, none},
        {"edit bubble closes the menu", with_menu, [] { return msg::EditBubble{0, 0}; },
         [](const App& a) { EXPECT_FALSE(a.context_menu); }, none},
        {"hide bubble closes the menu", with_menu, [] { return msg::HideBubble{0, 0}; },
         [](const App& a) { EXPECT_FALSE(a.context_menu); }, none},
        {"show hidden closes the menu", with_menu, [] { return msg::ShowHiddenBubbles{0}; },
         [](const App& a) { EXPECT_FALSE(a.context_menu); }, none},
        {"json editor closes the menu", with_menu, [] { return msg::OpenOcrJsonEditor{}; },
         [](const App& a) { EXPECT_FALSE(a.context_menu); }, none},
        {"next page", nullptr, [] { return msg::NextPage{}; }, nullptr, none},
        {"zoom in saves nothing", nullptr, [] { return msg::ZoomIn{}; },
         [](const App& a) { EXPECT_EQ(a.prefs.zoom, 1.0f); }, none},
        {"close reader still saves the library", nullptr, [] { return msg::CloseReader{}; }, nullptr,
         batch(1)},
        {"page error without reader", nullptr,
         [] { return msg::PageLoaded{0, std::unexpected("x")}; }, nullptr, none},
    });
}

// A screen change starts a 220 ms EaseOutSine screen fade from 1 at now down to 0 at now + 220 ms,
// and it clears card and chapter hovers. Cover fades are kept.
TEST(UpdateTransition, ScreenChangeStartsTheFadeAndClearsHovers) {
    App app = apptest::fresh_app();
    app.library.entries = {manga("a", true)};
    fg::update(app, msg::MangaHovered{"a", true});
    fg::update(app, msg::ChapterHovered{0, true});
    app.library.cover_fades.start_animation_by_name("a", app.now);

    const fg::Instant before = app.now;
    fg::update_with_transition(app, msg::OpenManga{"a"});
    // The transition may move now forward before stamping the fade, so only "not earlier" is
    // checked.
    EXPECT_GE(app.now, before);
    EXPECT_EQ(app.screen_fade.duration_ms, 220.0f);
    EXPECT_EQ(app.screen_fade.easing, fg::Easing::EaseOutSine);
    EXPECT_FALSE(app.screen_fade.value);
    EXPECT_EQ(app.screen_fade.start, app.now);
    EXPECT_EQ(app.screen_fade.position(app.now), 1.0f);
    EXPECT_EQ(app.screen_fade.position(app.now + 220ms), 0.0f);
    EXPECT_TRUE(app.library.card_hover.empty());
    EXPECT_TRUE(app.library.chapter_hover.empty());
    EXPECT_TRUE(app.library.cover_fades.contains("a"));

    // Back to the library: a change again.
    app.now += 1s;
    fg::update_with_transition(app, msg::CloseMangaDetails{});
    EXPECT_TRUE(app.screen_fade.is_running(app.now));
}

// A flat manga only returns the page-listing job, so the screen does not change. No fade starts,
// and the card hover is kept.
TEST(UpdateTransition, SameScreenKeepsEverything) {
    App app = apptest::fresh_app();
    app.library.entries = {manga("a")};
    fg::update(app, msg::MangaHovered{"a", true});
    // A flat manga stays on the library until its pages arrive.
    ui::Task task = fg::update_with_transition(app, msg::OpenManga{"a"});
    EXPECT_EQ(task.kind(), Kind::Job);
    EXPECT_FALSE(app.screen_fade.start);
    EXPECT_FALSE(app.library.card_hover.empty());
}

}  // namespace

namespace {

// handler_of assigns each message to its handler. Open and close messages for the details screen
// go to Library, while the reader's open, close, scroll and chapter steps go to Reader.
TEST(UpdateDispatch, EachMessageGoesToItsHandler) {
    using fg::Handler;
    struct Case { fg::Message m; Handler h; };
    const Case cases[] = {
        {msg::PickFolder{}, Handler::Library},
        {msg::OpenManga{}, Handler::Library},
        {msg::OpenChapter{}, Handler::Reader},
        {msg::CloseMangaDetails{}, Handler::Library},
        {msg::CloseReader{}, Handler::Reader},
        {msg::ReaderScrolled{}, Handler::Reader},
        {msg::DetectTextOnPage{}, Handler::Recognition},
        {msg::EndBubbleEdit{}, Handler::Recognition},
        {msg::OpenOcrMenu{}, Handler::Library},
        {msg::OpenBubbleMenu{}, Handler::Library},
        {msg::HideBubble{}, Handler::Recognition},
        {msg::OcrResultsLoaded{}, Handler::Recognition},
        {msg::OcrResultsSaved{}, Handler::Library},
        {msg::KeyboardEvent{}, Handler::Library},
        {msg::ChapterHovered{}, Handler::Library},
        {msg::PreviousChapter{}, Handler::Reader},
        {msg::NextChapter{}, Handler::Reader},
        {msg::PrefsLoaded{}, Handler::Library},
        {msg::PrefsSaved{}, Handler::Library},
    };
    // index() + 1 gives the message's one-based position among the Message alternatives, naming
    // the case that failed.
    for (const Case& c : cases) EXPECT_EQ(fg::handler_of(c.m), c.h) << "message #" << c.m.index() + 1;
}

}  // namespace
