#include <gtest/gtest.h>

#include "views_fixture.hpp"

namespace {

using fgtest::make_chapter;
using fgtest::make_manga;
using fgtest::manga_id;
using fgtest::of_kind;
using fgtest::ViewHost;
using ui::MouseButton;
namespace msg = fg::msg;

void add_entries(fg::App& app, int n) {
    for (int i = 1; i <= n; ++i)
        app.library.entries.push_back(make_manga(i, "Manga " + std::to_string(i), {make_chapter("c", 4, 0)}));
}

// The first card of a 1280-px window: 32 px from the left, below the header.
constexpr ui::Point first_card{111, 235};
constexpr ui::Point second_card{287, 235};

TEST(LibraryPresses, HeaderButtonsAndBrandRow) {
    ViewHost host;
    add_entries(host.app, 3);
    EXPECT_EQ(of_kind<msg::PickFolder>(host.click({1083, 82})).size(), 1u);
    EXPECT_EQ(of_kind<msg::PickFile>(host.click({1198, 82})).size(), 1u);
    EXPECT_EQ(of_kind<msg::OpenLibraryMenu>(host.click({40, 26}, MouseButton::Right)).size(), 1u);
    // The brand row opens the library menu only with the right button; "Library" does not.
    EXPECT_TRUE(of_kind<msg::OpenLibraryMenu>(host.click({40, 26})).empty());
    EXPECT_TRUE(of_kind<msg::OpenLibraryMenu>(host.click({60, 60}, MouseButton::Right)).empty());
}

TEST(LibraryPresses, LongNoticeInTheSmallestWindowLeavesTheButtonsWhole) {
    ViewHost host({760, 520});
    add_entries(host.app, 3);
    host.app.library.notice = std::string(79, 'x') + " and more";  // shown as its first 80 characters and "…"
    // Both buttons keep their one-line height on the header's bottom line, right-aligned.
    EXPECT_EQ(of_kind<msg::PickFolder>(host.click({520, 99})).size(), 1u);
    EXPECT_EQ(of_kind<msg::PickFile>(host.click({640, 99})).size(), 1u);
    EXPECT_EQ(of_kind<msg::PickFile>(host.click({720, 99})).size(), 1u);
    EXPECT_TRUE(of_kind<msg::PickFile>(host.click({720, 30})).empty());
}

TEST(LibraryPresses, EmptyStateButtons) {
    ViewHost host;
    EXPECT_EQ(of_kind<msg::PickFolder>(host.click({587, 486})).size(), 1u);
    EXPECT_EQ(of_kind<msg::PickFile>(host.click({701, 486})).size(), 1u);
}

TEST(LibraryPresses, Cards) {
    ViewHost host;
    add_entries(host.app, 3);
    const auto open = of_kind<msg::OpenManga>(host.click(second_card));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, manga_id(2));

    const auto menu = of_kind<msg::OpenMangaMenu>(host.click(first_card, MouseButton::Right));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].id, manga_id(1));
    EXPECT_TRUE(of_kind<msg::OpenManga>(host.click(first_card, MouseButton::Right)).empty());

    // The grid's background opens nothing.
    const auto background = host.click({1000, 700}, MouseButton::Right);
    EXPECT_TRUE(of_kind<msg::OpenMangaMenu>(background).empty());
    EXPECT_TRUE(of_kind<msg::OpenLibraryMenu>(background).empty());
}

TEST(LibraryPresses, HoverEntersAndLeaves) {
    ViewHost host;
    add_entries(host.app, 3);
    host.move({1000, 700});
    const auto enter = of_kind<msg::MangaHovered>(host.move(first_card));
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].id, manga_id(1));
    EXPECT_TRUE(enter[0].hovered);
    const auto moved = of_kind<msg::MangaHovered>(host.move(second_card));
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].id, manga_id(1));
    EXPECT_FALSE(moved[0].hovered);
    EXPECT_EQ(moved[1].id, manga_id(2));
    EXPECT_TRUE(moved[1].hovered);
}

TEST(MenuPresses, EntriesAndBackdrop) {
    ViewHost host;
    add_entries(host.app, 3);
    host.app.context_menu = fg::ContextMenu{fg::ContextMenu::Library{}};
    host.app.menu_position = ui::Point{100, 100};
    host.app.now = fg::Instant{} + std::chrono::seconds(5);
    host.app.menu_fade.go(true, host.app.now - std::chrono::seconds(1));

    EXPECT_EQ(of_kind<msg::ClearLibrary>(host.click({160, 122})).size(), 1u);

    // A left press beside the menu only closes it; the card under it gets nothing.
    const auto beside = host.click(first_card);
    EXPECT_EQ(of_kind<msg::CloseContextMenu>(beside).size(), 1u);
    EXPECT_TRUE(of_kind<msg::OpenManga>(beside).empty());

    // The backdrop takes only the left press: a right press reaches the card below.
    const auto right = host.click(second_card, MouseButton::Right);
    EXPECT_TRUE(of_kind<msg::CloseContextMenu>(right).empty());
    EXPECT_EQ(of_kind<msg::OpenMangaMenu>(right).size(), 1u);
}

TEST(MenuPresses, MangaMenuAtTheBottomEdgeOpensUpward) {
    ViewHost host;
    add_entries(host.app, 3);
    host.app.context_menu = fg::ContextMenu{fg::ContextMenu::Manga{manga_id(3)}};
    host.app.menu_position = ui::Point{500, 760};  // opens upward: top at 760 - 91 = 669
    host.app.now = fg::Instant{} + std::chrono::seconds(5);
    host.app.menu_fade.go(true, host.app.now - std::chrono::seconds(1));
    const auto info = of_kind<msg::ShowInformation>(host.click({560, 669 + 6 + 16}));
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].target, (fg::InfoTarget{fg::InfoTarget::Manga{manga_id(3)}}));
    const auto remove = of_kind<msg::RemoveManga>(host.click({560, 669 + 6 + 32 + 2 + 11 + 2 + 16}));
    ASSERT_EQ(remove.size(), 1u);
    EXPECT_EQ(remove[0].id, manga_id(3));
    // The divider between them sends nothing.
    const auto divider = host.click({560, 669 + 6 + 32 + 2 + 5});
    EXPECT_TRUE(of_kind<msg::RemoveManga>(divider).empty());
    EXPECT_TRUE(of_kind<msg::ShowInformation>(divider).empty());
}

TEST(Layers, ReaderHidesLibraryMenusAndShowsTheDialog) {
    ViewHost host;
    add_entries(host.app, 1);
    host.app.reader.emplace();
    host.app.context_menu = fg::ContextMenu{fg::ContextMenu::Library{}};
    host.app.menu_position = ui::Point{100, 100};
    host.app.menu_fade.go(true, host.app.now - std::chrono::seconds(1));
    EXPECT_TRUE(host.click({160, 122}).empty());

    host.app.context_menu = fg::ContextMenu{fg::ContextMenu::Bubble{0, 1}};
    EXPECT_EQ(of_kind<msg::EditBubble>(host.click({160, 122})).size(), 1u);

    host.app.context_menu.reset();
    host.app.info = fg::InfoDialog{fg::InfoTarget{fg::InfoTarget::Page{0}}, std::nullopt};
    EXPECT_EQ(of_kind<msg::CloseInformation>(host.click({20, 20})).size(), 1u);
}

TEST(Layers, RemovedSelectionFallsBackToTheLibrary) {
    ViewHost host;
    add_entries(host.app, 2);
    host.app.selected_manga = "0000000000000099";
    EXPECT_EQ(of_kind<msg::OpenManga>(host.click(first_card)).size(), 1u);
}

fg::Manga details_manga() {
    std::vector<fg::Chapter> chapters;
    for (int c = 0; c < 12; ++c) chapters.push_back(make_chapter("Chapter " + std::to_string(c + 1), 20, 0));
    chapters[1].last_read_page = 9;
    fg::Manga m = make_manga(7, "Details", std::move(chapters));
    m.last_read_chapter = 1;
    return m;
}

TEST(DetailsPresses, ButtonsAndRows) {
    ViewHost host;
    host.app.library.entries.push_back(details_manga());
    host.app.selected_manga = manga_id(7);

    EXPECT_EQ(of_kind<msg::CloseMangaDetails>(host.click({48, 34})).size(), 1u);
    const auto read = of_kind<msg::OpenChapter>(host.click({300, 311}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id, manga_id(7));
    EXPECT_EQ(read[0].chapter, 1u);
    const auto info = of_kind<msg::ShowInformation>(host.click({468, 310}));
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].target, (fg::InfoTarget{fg::InfoTarget::Manga{manga_id(7)}}));

    // Rows start below the list header, 48 high with 2 between them.
    const auto row = of_kind<msg::OpenChapter>(host.click({600, 384 + 50 * 3 + 24}));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].chapter, 3u);
    const auto menu = of_kind<msg::OpenChapterMenu>(host.click({600, 384 + 24}, MouseButton::Right));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].id, manga_id(7));
    EXPECT_EQ(menu[0].chapter, 0u);

    const auto hover = of_kind<msg::ChapterHovered>(host.move({600, 384 + 50 + 24}));
    ASSERT_FALSE(hover.empty());
    EXPECT_EQ(hover.back().chapter, 1u);
    EXPECT_TRUE(hover.back().hovered);
}

TEST(DetailsPresses, ScrollingReportsTheOffsetAndChangesNothingElse) {
    ViewHost host;
    host.app.library.entries.push_back(details_manga());
    host.app.selected_manga = manga_id(7);
    host.move({600, 600});
    const auto scrolled = host.send(ui::WheelScrolled{ui::WheelScrolled::Unit::Pixels, 0, 120});
    const auto offsets = of_kind<msg::ChapterListScrolled>(scrolled);
    ASSERT_FALSE(offsets.empty());
    EXPECT_GT(offsets.back().viewport.absolute.y, 0.0f);
    // Besides the offset, only the rows sliding under the pointer report their hover.
    EXPECT_EQ(offsets.size() + of_kind<msg::ChapterHovered>(scrolled).size(), scrolled.size());
    // The list keeps its offset across a rebuild: the view never resets it.
    host.refresh();
    const auto row = of_kind<msg::OpenChapter>(host.click({600, 384 + 24}));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_GT(row[0].chapter, 0u);
}

}  // namespace

#include "ui/recording_renderer.hpp"

namespace {

// Alpha of the topmost fill that covers the whole window with a plain colour, or -1;
// `count` receives how many such fills there are.
float top_full_window_alpha(ViewHost& host, int* count = nullptr) {
    host.refresh();
    ui::RecordingRenderer r(ui::text_engine());
    host.ui().draw(r, host.app.now);
    float alpha = -1;
    for (const auto& c : r.calls)
        if (c.kind == ui::DrawCall::Kind::Fill && c.bounds == ui::Rect(0, 0, 1280, 800) && c.background &&
            std::holds_alternative<ui::Color>(*c.background))
        {
            alpha = std::get<ui::Color>(*c.background).a;
            if (count) ++*count;
        }
    return alpha;
}

TEST(Layers, TransitionOverlayFadesOutAfterAScreenChange) {
    ViewHost host;
    add_entries(host.app, 2);
    int idle_fills = 0, end_fills = 0;
    const float idle = top_full_window_alpha(host, &idle_fills);  // the screen's own background
    host.app.now = fg::Instant{} + std::chrono::seconds(3);
    host.app.screen_fade = fg::Animation(true, 220.0f, fg::Easing::EaseOutSine);
    host.app.screen_fade.go(false, host.app.now);
    EXPECT_NEAR(top_full_window_alpha(host), 1.0f, 1e-4);
    host.app.now += std::chrono::milliseconds(110);
    const float half = top_full_window_alpha(host);
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    host.app.now += std::chrono::milliseconds(200);
    EXPECT_EQ(top_full_window_alpha(host, &end_fills), idle);
    EXPECT_EQ(end_fills, idle_fills);  // the overlay no longer draws anything
    // With nothing open, a click reaches the screen.
    EXPECT_EQ(of_kind<msg::OpenManga>(host.click(first_card)).size(), 1u);
}

}  // namespace

#include "app/library_screen.hpp"

namespace {

// The texts are shortened for the cell width the grid will give; both must agree.
TEST(CardGeometry, MatchesTheGridLayout) {
    for (float width : {760.0f, 1000.0f, 1280.0f, 1500.0f, 1920.0f}) {
        ViewHost host({width, 800});
        add_entries(host.app, 9);
        host.refresh();
        ui::RecordingRenderer r(ui::text_engine());
        host.ui().draw(r, host.app.now);
        std::vector<ui::Rect> cards;
        for (const auto& c : r.calls)
            if (c.kind == ui::DrawCall::Kind::Fill && c.background && c.border.radius == ui::Radius(12) &&
                std::holds_alternative<ui::Color>(*c.background) &&
                std::get<ui::Color>(*c.background) == ui::Color::from_hex("#161616") && c.shadow.visible())
                cards.push_back(c.bounds);
        const fg::CardGeometry g = fg::card_geometry(width);
        ASSERT_GE(cards.size(), 2u) << width;
        EXPECT_NEAR(cards[0].width, g.cell, 0.5f) << width;
        EXPECT_NEAR(cards[0].x, 32.0f, 0.5f) << width;
        // Cards of one row, 18 apart; the lift takes 2 px off the cell's height.
        EXPECT_NEAR(cards[1].x - cards[0].right(), 18.0f, 0.5f) << width;
        EXPECT_NEAR(cards[0].height, g.cell * 242.0f / 168.0f - 2.0f, 0.5f) << width;
    }
}

}  // namespace

namespace {

// The layers above the screen must not hide the pointer from it: a hovered button
// shows its hovered look through the idle menu, modal and overlay layers.
TEST(Layers, ScreenSeesThePointerThroughIdleLayers) {
    ViewHost host;
    add_entries(host.app, 1);
    auto hovered_border_drawn = [&] {
        ui::RecordingRenderer r(ui::text_engine());
        host.ui().draw(r, host.app.now);
        for (const auto& c : r.calls)
            if (c.kind == ui::DrawCall::Kind::Fill && c.border.width == 1.0f &&
                c.border.color == ui::Color::from_hex("#3D3D3D"))
                return true;
        return false;
    };
    host.move({600, 700});
    EXPECT_FALSE(hovered_border_drawn());
    host.move({1083, 82});  // over "Add folder"
    EXPECT_TRUE(hovered_border_drawn());
}

}  // namespace

namespace {

TEST(JsonEditorPanel, PressesAndEditorKeys) {
    ViewHost host;
    host.app.reader.emplace();
    host.app.now = fg::Instant{} + std::chrono::seconds(5);
    host.app.modal_fade.go(true, host.app.now - std::chrono::seconds(1));
    fg::JsonEditor editor;
    editor.content = ui::TextEditorContent("{}");
    host.app.reader->json_editor = std::move(editor);

    EXPECT_EQ(of_kind<msg::CancelOcrJsonEditor>(host.click({1140, 749})).size(), 1u);
    EXPECT_EQ(of_kind<msg::ApplyOcrJsonEditor>(host.click({1212, 749})).size(), 1u);
    // Beside the panel a press focuses the editor rather than closing it.
    EXPECT_EQ(of_kind<msg::FocusOcrJsonEditor>(host.click({400, 400})).size(), 1u);

    host.click({1000, 400});  // focuses the editor
    auto key = [&](ui::Key k, ui::Modifiers mods, std::string text = {}) {
        return host.send(ui::KeyPressed{std::move(k), mods, std::move(text)});
    };
    const ui::Key enter = ui::Key::named_key(ui::NamedKey::Enter);
    EXPECT_EQ(of_kind<msg::ApplyOcrJsonEditor>(key(enter, {.control = true})).size(), 1u);
    EXPECT_EQ(of_kind<msg::ApplyOcrJsonEditor>(key(enter, {.logo = true})).size(), 1u);
    EXPECT_EQ(of_kind<msg::CancelOcrJsonEditor>(key(ui::Key::named_key(ui::NamedKey::Escape), {})).size(), 1u);
    // A plain Enter is an edit of the text, not an apply.
    const auto plain = key(enter, {}, "\n");
    EXPECT_TRUE(of_kind<msg::ApplyOcrJsonEditor>(plain).empty());
    EXPECT_EQ(of_kind<msg::OcrJsonEditorAction>(plain).size(), 1u);
}

}  // namespace
