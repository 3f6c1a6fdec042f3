/*
 * Checks three free functions of the context menu. context_menu_entries maps each ContextMenu kind
 * to labelled entries with a message, icon and danger flag. context_menu_height stacks those
 * entries into a card height. context_menu_origin places the card at the cursor and flips it left
 * or up when it would pass the window edge. The geometry cases chain these calls, feeding entry
 * lists into the height and heights into the origin.
 */
#include <gtest/gtest.h>

#include "app/context_menu_view.hpp"

namespace {

using fg::ContextMenu;
using fg::MenuEntry;

std::vector<std::string> labels(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> out;
    // Dividers carry no useful label, so they are shown as "---" to make their position visible in
    // the comparison.
    for (const auto& e : entries) out.push_back(e.divider ? "---" : e.label);
    return out;
}

// The second Page value controls the hidden-bubble entry. At 0 the entry is absent, at 1 it reads
// "Show hidden bubble", and at 3 it is plural. The entry always sits second, after OCR.
TEST(ContextMenuEntries, PerKind) {
    using V = std::vector<std::string>;
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::Library{}})), (V{"Clear library"}));
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::Manga{"m"}})),
              (V{"Information", "---", "Remove from library"}));
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::Page{3, 0}})),
              (V{"Detect text (OCR)", "Save image", "Information"}));
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::Page{3, 1}})),
              (V{"Detect text (OCR)", "Show hidden bubble", "Save image", "Information"}));
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::Page{3, 3}}))[1], "Show hidden bubbles");
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::Chapter{"m", 2}})), (V{"Information", "Save chapter"}));
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::OcrToggle{}})), (V{"Edit OCR text as JSON"}));
    EXPECT_EQ(labels(fg::context_menu_entries({ContextMenu::Bubble{1, 4}})), (V{"Edit text", "Hide bubble"}));
}

// Indices follow the label lists above. In the manga menu, index 1 is the divider, so the remove
// entry is at index 2. Only the destructive entries (remove, clear library) are flagged as danger.
TEST(ContextMenuEntries, MessagesIconsAndDanger) {
    const auto manga = fg::context_menu_entries({ContextMenu::Manga{"abc"}});
    const auto* info = std::get_if<fg::msg::ShowInformation>(&manga[0].message);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->target, (fg::InfoTarget{fg::InfoTarget::Manga{"abc"}}));
    EXPECT_FALSE(manga[0].danger);
    EXPECT_EQ(manga[0].icon, fg::Icon::Info);
    ASSERT_TRUE(std::get_if<fg::msg::RemoveManga>(&manga[2].message));
    EXPECT_EQ(std::get<fg::msg::RemoveManga>(manga[2].message).id, "abc");
    EXPECT_TRUE(manga[2].danger);
    EXPECT_EQ(manga[2].icon, fg::Icon::Trash2);

    const auto lib = fg::context_menu_entries({ContextMenu::Library{}});
    EXPECT_TRUE(std::holds_alternative<fg::msg::ClearLibrary>(lib[0].message));
    EXPECT_TRUE(lib[0].danger);

    const auto page = fg::context_menu_entries({ContextMenu::Page{7, 2}});
    EXPECT_EQ(std::get<fg::msg::DetectTextOnPage>(page[0].message).page, 7u);
    EXPECT_EQ(std::get<fg::msg::ShowHiddenBubbles>(page[1].message).page, 7u);
    EXPECT_EQ(page[1].icon, fg::Icon::Eye);
    EXPECT_EQ(std::get<fg::msg::SaveImage>(page[2].message).page, 7u);
    EXPECT_EQ(std::get<fg::msg::ShowInformation>(page[3].message).target,
              (fg::InfoTarget{fg::InfoTarget::Page{7}}));

    const auto chapter = fg::context_menu_entries({ContextMenu::Chapter{"abc", 4}});
    EXPECT_EQ(std::get<fg::msg::ShowInformation>(chapter[0].message).target,
              (fg::InfoTarget{fg::InfoTarget::Chapter{"abc", 4}}));
    const auto& save = std::get<fg::msg::SaveChapter>(chapter[1].message);
    EXPECT_EQ(save.id, "abc");
    EXPECT_EQ(save.chapter, 4u);
    EXPECT_EQ(chapter[1].icon, fg::Icon::Download);

    const auto bubble = fg::context_menu_entries({ContextMenu::Bubble{2, 5}});
    EXPECT_EQ(std::get<fg::msg::EditBubble>(bubble[0].message).box_index, 5u);
    EXPECT_EQ(std::get<fg::msg::HideBubble>(bubble[1].message).page, 2u);
    EXPECT_EQ(bubble[1].icon, fg::Icon::EyeOff);
    EXPECT_TRUE(std::holds_alternative<fg::msg::OpenOcrJsonEditor>(
        fg::context_menu_entries({ContextMenu::OcrToggle{}})[0].message));
}

// Height is 32 per entry, 11 per divider, 2 between neighbouring items and 12 of padding. For
// Manga: two entries and one divider are three items with two gaps, so 64 + 11 + 4 + 12 = 91. An
// empty list is padding alone, 12.
TEST(ContextMenuGeometry, Heights) {
    struct Case { ContextMenu menu; float height; };
    const Case cases[] = {
        {{ContextMenu::Library{}}, 44},             // 32 + 12
        {{ContextMenu::Manga{"m"}}, 91},            // 32 × 2 + 11 + 2 × 2 + 12
        {{ContextMenu::Chapter{"m", 0}}, 78},       // 32 × 2 + 2 + 12
        {{ContextMenu::Page{0, 0}}, 112},           // 32 × 3 + 2 × 2 + 12
        {{ContextMenu::Page{0, 2}}, 146},           // 32 × 4 + 2 × 3 + 12
    };
    for (const auto& c : cases)
        EXPECT_EQ(fg::context_menu_height(fg::context_menu_entries(c.menu)), c.height);
    EXPECT_EQ(fg::context_menu_height({}), 12.0f);
}

// The card is 220 wide with an 8 px margin. If anchor + size + 8 passes the window edge, the card
// opens the other way, ending at the anchor. For example, 702 + 91 + 8 = 801 > 800 gives a top of
// 702 − 91 = 611, and 1180 + 220 + 8 > 1280 gives a left of 960.
TEST(ContextMenuGeometry, FlipsNearTheEdges) {
    struct Case { ui::Point anchor; float height; ui::Point want; };
    const ui::Size window{1280, 800};
    const Case cases[] = {
        {{10, 10}, 91, {10, 10}},            // top-left corner: at the cursor
        {{0, 0}, 91, {0, 0}},
        {{400, 750}, 146, {400, 604}},       // 50 px above the bottom: upward, top at y - 146
        {{400, 701}, 91, {400, 701}},        // 701 + 91 + 8 = 800: still fits
        {{400, 702}, 91, {400, 611}},
        {{400, 60}, 146, {400, 60}},
        {{1180, 300}, 91, {960, 300}},       // 100 px from the right edge: leftward
        {{1052, 300}, 91, {1052, 300}},      // 1052 + 220 + 8 = 1280: fits
        {{1180, 790}, 91, {960, 699}},       // bottom-right corner: both
    };
    for (const auto& c : cases) {
        const ui::Point at = fg::context_menu_origin(c.anchor, window, c.height);
        // The anchor is printed so a failing case in the table can be identified.
        EXPECT_EQ(at, c.want) << c.anchor.x << "," << c.anchor.y;
    }
    // A tiny window never pushes the card closer than 8 px to the top or left.
    EXPECT_EQ(fg::context_menu_origin({100, 50}, {200, 100}, 146), (ui::Point{8, 8}));
}

}  // namespace
