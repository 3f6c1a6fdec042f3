/*
 * Renders the app's screens to image files through ViewHost, for the library, details, context
 * menus, information dialog, JSON editor panel and the smallest window. fill_library and
 * details_manga build the shared data. Each test sets app fields directly and calls shot with a
 * name. Hovers and fades are started one second before app.now so they show as already under way.
 * EmptyLibrary is the only test that asserts anything: that the path shot returns exists.
 */
#include <gtest/gtest.h>

#include "views_fixture.hpp"

namespace {

using fgtest::make_chapter;
using fgtest::make_cover;
using fgtest::make_manga;
using fgtest::ViewHost;

// Twelve entries: covers, a failed cover, one still loading, a half-read and a finished manga.
void fill_library(fg::App& app) {
    // The titles mix short and long names and include one in Japanese script.
    const char* titles[] = {"Yotsuba&!", "A Silent Voice", "ワンパンマン 第一巻", "Blame!",
                            "Dorohedoro", "The Summer Hikaru Died", "Frieren: Beyond Journey's End",
                            "Vinland Saga", "Pluto", "Aria the Masterpiece", "Witch Hat Atelier",
                            "Solanin"};
    for (int i = 0; i < 12; ++i) {
        std::vector<fg::Chapter> chapters;
        // Chapter counts cycle from 3 to 6 through i % 4, and every chapter has 20 pages and a
        // last-read page of 0.
        for (int c = 0; c < 3 + i % 4; ++c) chapters.push_back(make_chapter("Chapter " + std::to_string(c + 1), 20, 0));
        fg::Manga m = make_manga(i + 1, titles[i], std::move(chapters));
        if (i == 3) {  // half read
            // Only the first half of the chapters, rounded down, are set to page 19, the last of
            // 20.
            for (std::size_t c = 0; c < m.chapters->size() / 2; ++c) (*m.chapters)[c].last_read_page = 19;
        }
        if (i == 6) for (auto& c : *m.chapters) c.last_read_page = 19;  // finished
        // Index 9 drops its chapter list and becomes a one-page flat archive.
        if (i == 9) {  // a flat archive
            m.chapters.reset();
            m.source = fg::MangaSource::archive("/lib/Aria the Masterpiece v01.cbz");
            m.total_pages = 1;
        }
        app.library.entries.push_back(m);
        // Index 4 is marked as a failed cover, and index 5 gets no cover or accent. Every other
        // entry gets a cover and an accent of the same colour derived from i; for i = 11 that
        // colour is 227, 79, 197.
        if (i == 4) {
            app.library.failed_covers.insert(m.id);
        } else if (i != 5) {
            const auto r = static_cast<std::uint8_t>(40 + i * 17), g = static_cast<std::uint8_t>(200 - i * 11),
                       b = static_cast<std::uint8_t>(90 + (i * 37) % 150);
            app.library.covers.emplace(m.id, make_cover(r, g, b));
            app.library.accents.emplace(m.id, fg::Rgb{r, g, b});
        }
    }
}

TEST(Screens, EmptyLibrary) {
    ViewHost host;
    const auto path = host.shot("library-empty");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(Screens, LibraryWithTwelveEntries) {
    ViewHost host;
    fill_library(host.app);
    host.shot("library-12");
    host.app.scanning = true;
    host.shot("library-12-scanning");
    host.app.library.notice = std::string(90, 'n') + " and the rest of a long notice";
    host.shot("library-12-notice");
}

TEST(Screens, HoveredCard) {
    ViewHost host;
    fill_library(host.app);
    host.app.now = fg::Instant{} + std::chrono::seconds(10);
    host.app.library.card_hover.animate(fgtest::manga_id(2), true, host.app.now - std::chrono::seconds(1));
    // The cursor is placed over the card whose hover started a second before now.
    host.move({32 + 18 + 158 + 79, 230});
    host.shot("library-hovered");
}

TEST(Screens, DropOverlay) {
    ViewHost host;
    fill_library(host.app);
    host.app.file_hovering = true;
    host.app.drop_fade.go(true, host.app.now - std::chrono::seconds(1));
    host.shot("library-drop");
}

// Chapter c has 18 + c pages. So last-read page 17 finishes chapter 0 (18 pages), and 18 finishes
// chapter 1 (19 pages). Index 7 gets a name long enough to be cut in the list.
fg::Manga details_manga() {
    std::vector<fg::Chapter> chapters;
    for (int c = 0; c < 12; ++c) {
        std::string name = "Chapter " + std::to_string(c + 1);
        if (c == 7) name = "Chapter 8 — A very long chapter name that goes on and on past the width of the list "
                           "so that it has to be cut somewhere near the end of the row";
        chapters.push_back(make_chapter(name, 18 + c, 0));
    }
    chapters[0].last_read_page = 17;   // finished
    chapters[1].last_read_page = 18;   // finished
    chapters[2].last_read_page = 9;    // half read, the current one
    chapters[4].last_read_page = 3;
    fg::Manga m = make_manga(42, "The Summer Hikaru Died", std::move(chapters));
    m.last_read_chapter = 2;
    return m;
}

TEST(Screens, Details) {
    ViewHost host;
    fg::Manga m = details_manga();
    host.app.library.entries.push_back(m);
    host.app.library.covers.emplace(m.id, make_cover(200, 120, 80));
    host.app.library.accents.emplace(m.id, fg::Rgb{200, 120, 80});
    host.app.selected_manga = m.id;
    host.shot("details");
    // The current row and a plain row, both hovered.
    host.app.now = fg::Instant{} + std::chrono::seconds(10);
    // Row 2 is the current chapter and row 5 is a plain one, and both hover animations start a
    // second before now.
    host.app.library.chapter_hover.animate(2, true, host.app.now - std::chrono::seconds(1));
    host.app.library.chapter_hover.animate(5, true, host.app.now - std::chrono::seconds(1));
    host.shot("details-hovered-rows");
    host.app.library.chapter_hover.animations.clear();
    host.refresh();
    // After the hovers are cleared, the cursor moves over the list and a 240-pixel wheel step
    // scrolls it.
    host.send(ui::CursorMoved{{640, 600}});
    host.send(ui::WheelScrolled{ui::WheelScrolled::Unit::Pixels, 0, 240});
    host.shot("details-scrolled");
}

struct MenuShot { const char* name; fg::ContextMenu menu; ui::Point at; };

TEST(Screens, MenusNearEachEdge) {
    // Each shot puts one menu kind at a point near a corner or edge of the window, to show where
    // the menu is placed there.
    const MenuShot shots[] = {
        {"menu-manga-top-left", {fg::ContextMenu::Manga{fgtest::manga_id(1)}}, {4, 4}},
        {"menu-manga-bottom", {fg::ContextMenu::Manga{fgtest::manga_id(1)}}, {500, 760}},
        {"menu-manga-right", {fg::ContextMenu::Manga{fgtest::manga_id(1)}}, {1200, 300}},
        {"menu-manga-bottom-right", {fg::ContextMenu::Manga{fgtest::manga_id(1)}}, {1270, 790}},
        {"menu-library-top-left", {fg::ContextMenu::Library{}}, {30, 26}},
        {"menu-library-bottom-right", {fg::ContextMenu::Library{}}, {1275, 795}},
        {"menu-chapter", {fg::ContextMenu::Chapter{fgtest::manga_id(1), 2}}, {640, 400}},
        {"menu-page", {fg::ContextMenu::Page{0, 2}}, {640, 700}},
    };
    // A fresh host per shot keeps menus from earlier shots out of the picture.
    for (const auto& s : shots) {
        ViewHost host;
        fill_library(host.app);
        host.app.context_menu = s.menu;
        host.app.menu_position = s.at;
        host.app.now = fg::Instant{} + std::chrono::seconds(5);
        host.app.menu_fade.go(true, host.app.now - std::chrono::seconds(1));
        host.shot(s.name);
    }
}

TEST(Screens, InformationDialog) {
    ViewHost host;
    fill_library(host.app);
    host.app.now = fg::Instant{} + std::chrono::seconds(5);
    host.app.modal_fade.go(true, host.app.now - std::chrono::seconds(1));
    // rows starts as nullopt for the loading shot and is then filled. The last row adds a long
    // path with no spaces to break at.
    host.app.info = fg::InfoDialog{fg::InfoTarget{fg::InfoTarget::Manga{fgtest::manga_id(1)}}, std::nullopt};
    host.shot("info-loading");
    host.app.info->rows = fg::InfoRows{"Yotsuba&!", {{"Path", "/lib/Yotsuba&!"}, {"File size", "12.4 MB"}}};
    host.shot("info-rows");
    host.app.info->rows->rows.push_back(
        {"Path", "/home/reader/Documents/manga/a-folder-name-without-any-spaces-that-runs-past-the-card/"
                 "volume-01/chapter-0001"});
    host.shot("info-long-path");
}

}  // namespace

namespace {

TEST(Screens, JsonEditorPanelOverTheReader) {
    ViewHost host;
    // A default reader is emplaced so the JSON editor panel has a reader to belong to.
    host.app.reader.emplace();
    host.app.now = fg::Instant{} + std::chrono::seconds(5);
    host.app.modal_fade.go(true, host.app.now - std::chrono::seconds(1));
    fg::JsonEditor editor;
    editor.pages_with_text = 2;
    editor.page_count = 24;
    editor.content = ui::TextEditorContent("{\n  \"1\": {\n    \"1\": \"こんにちは\"\n  }\n}");
    // An error text is set so the panel is drawn with its error line.
    editor.error = "expected a JSON object at line 1";
    host.app.reader->json_editor = std::move(editor);
    host.shot("json-editor");
    // The information dialog hides the panel while it is open.
    host.app.info = fg::InfoDialog{fg::InfoTarget{fg::InfoTarget::Page{0}}, std::nullopt};
    host.shot("json-editor-under-info");
}

}  // namespace

namespace {

TEST(Screens, SmallestWindow) {
    // The host is built at 760 by 520, and the same window then shows the library, the details, a
    // long title and a notice longer than 80 characters.
    ViewHost host({760, 520});
    fill_library(host.app);
    host.shot("library-760");
    fg::Manga m = details_manga();
    host.app.library.entries.push_back(m);
    host.app.selected_manga = m.id;
    host.shot("details-760");
    host.app.library.entries.back().title =
        "A Title Long Enough That It Cannot Stand On One Line Beside The Cover Even At Full Width";
    host.shot("details-760-long-title");
    host.app.selected_manga.reset();
    host.app.library.notice = "Failed to save chapter: No such file or directory (os error 2) while writing to /home/reader/manga";
    host.shot("library-760-notice");
}

}  // namespace
