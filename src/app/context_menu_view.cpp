/*
 * Turns a ContextMenu into a floating card. EntriesOf maps each menu kind to its action and
 * divider entries, context_menu_height adds up their fixed heights, and context_menu_origin uses
 * that height to keep the card inside the window. context_menu_view then draws the card above a
 * full-window backdrop whose press closes the menu. The fade value v reaches every style and
 * slides the card into place as it rises toward 1.
 */
#include "app/context_menu_view.hpp"

#include <algorithm>

#include "app/styles.hpp"
#include "app/ui_message.hpp"
#include "ui/layout.hpp"
#include "ui/widgets.hpp"

namespace fg {

namespace {

MenuEntry action(std::string label, Icon icon, Message message, bool danger = false) {
    return {false, std::move(label), icon, danger, std::move(message)};
}

// entry_view draws a divider as a plain rule, so its icon and message never reach a button.
MenuEntry divider() { return {true, {}, Icon::Info, false, msg::CloseContextMenu{}}; }

// Visitor over the menu kinds. Each overload builds the fixed entry list for its kind from the ids
// that kind carries.
struct EntriesOf {
    std::vector<MenuEntry> operator()(const ContextMenu::Library&) const {
        return {action("Clear library", Icon::Trash2, msg::ClearLibrary{}, true)};
    }
    std::vector<MenuEntry> operator()(const ContextMenu::Manga& m) const {
        return {action("Information", Icon::Info, msg::ShowInformation{InfoTarget{InfoTarget::Manga{m.id}}}),
                divider(), action("Remove from library", Icon::Trash2, msg::RemoveManga{m.id}, true)};
    }
    std::vector<MenuEntry> operator()(const ContextMenu::Page& p) const {
        std::vector<MenuEntry> out{action("Detect text (OCR)", Icon::ScanText, msg::DetectTextOnPage{p.page})};
        // The show-hidden entry appears only when the page has hidden boxes. The label is singular
        // when there is exactly one.
        if (p.hidden_count > 0)
            out.push_back(action(p.hidden_count == 1 ? "Show hidden bubble" : "Show hidden bubbles", Icon::Eye,
                                 msg::ShowHiddenBubbles{p.page}));
        out.push_back(action("Save image", Icon::ImageDown, msg::SaveImage{p.page}));
        out.push_back(action("Information", Icon::Info, msg::ShowInformation{InfoTarget{InfoTarget::Page{p.page}}}));
        return out;
    }
    std::vector<MenuEntry> operator()(const ContextMenu::Chapter& c) const {
        return {action("Information", Icon::Info,
                       msg::ShowInformation{InfoTarget{InfoTarget::Chapter{c.id, c.chapter}}}),
                action("Save chapter", Icon::Download, msg::SaveChapter{c.id, c.chapter})};
    }
    std::vector<MenuEntry> operator()(const ContextMenu::OcrToggle&) const {
        return {action("Edit OCR text as JSON", Icon::Braces, msg::OpenOcrJsonEditor{})};
    }
    std::vector<MenuEntry> operator()(const ContextMenu::Bubble& b) const {
        return {action("Edit text", Icon::ScanText, msg::EditBubble{b.page, b.box_index}),
                action("Hide bubble", Icon::EyeOff, msg::HideBubble{b.page, b.box_index})};
    }
};

// v is passed into every style, so the colours and the icon opacity (0.85 × v) follow the menu
// fade. Danger entries get a red icon and the danger button style.
ui::Element entry_view(const MenuEntry& e, float v) {
    if (e.divider) {
        return ui::container(ui::horizontal_rule(1).style([v] { return menu_divider_style(v); }))
            .padding({5, 4})
            .width(ui::Fill);
    }
    const ui::Color icon_color = ui::Color::from_hex(e.danger ? "#F87171" : "#B4B4B4");
    ui::ButtonStyleFn style;
    if (e.danger) style = [v](ui::ButtonStatus s) { return menu_danger_item_style(v, s); };
    else style = [v](ui::ButtonStatus s) { return menu_item_style(v, s); };
    return ui::button(ui::row({svg_icon(e.icon, icon_color, 15, 0.85f * v),
                               ui::text(e.label).size(13).weight(ui::Weight::Medium)})
                          .spacing(10)
                          .height(ui::Fill)
                          .align_y(ui::Alignment::Center))
        .width(ui::Fill)
        .height(32)
        .padding({0, 10})
        .style(std::move(style))
        .on_press(to_ui(e.message));
}

}  // namespace

std::vector<MenuEntry> context_menu_entries(const ContextMenu& menu) { return std::visit(EntriesOf{}, menu.kind); }

float context_menu_height(const std::vector<MenuEntry>& entries) {
    float actions = 0, dividers = 0;
    // One pass counts actions and dividers by choosing which counter to bump.
    for (const auto& e : entries) (e.divider ? dividers : actions) += 1;
    // Gaps are entries minus one, held at zero, so an empty list is just the 12 of padding.
    const float gaps = std::max(static_cast<float>(entries.size()) - 1.0f, 0.0f);
    // Example: the Manga menu has two actions and one divider, giving 64 + 11 + 2 × 2 + 12 = 91.
    return 32 * actions + 11 * dividers + 2 * gaps + 12;
}

ui::Point context_menu_origin(ui::Point anchor, ui::Size window, float height) {
    float y = anchor.y, x = anchor.x;
    // The card flips above the anchor when it would come within 8 px of the bottom edge, and never
    // goes above 8. Example: anchor y 700, height 91, window 800 gives 700 + 91 + 8 > 800, so y
    // becomes 609.
    if (y + height + 8 > window.height) y = std::max(y - height, 8.0f);
    // The same check applies at the right edge with the fixed 220 width. Example: x 1100 in a 1280
    // window gives 1328 > 1280, so x becomes 880.
    if (x + MENU_WIDTH + 8 > window.width) x = std::max(x - MENU_WIDTH, 8.0f);
    return {x, y};
}

ui::Element context_menu_view(const ContextMenu& menu, float anchor_x, float anchor_y, float window_width,
                              float window_height, float v) {
    const std::vector<MenuEntry> entries = context_menu_entries(menu);
    const ui::Point at = context_menu_origin({anchor_x, anchor_y}, {window_width, window_height},
                                             context_menu_height(entries));
    ui::Column items;
    items.spacing(2).width(ui::Fill);
    for (const auto& e : entries) items.push(entry_view(e, v));
    ui::Element card = ui::container(std::move(items)).width(MENU_WIDTH).padding(6).style(menu_card_style(v));
    // The card is placed by padding a full-window container. The top padding is 4 × (1 − v) short
    // of the origin, so at v 0 the card sits 4 px higher and slides down as the fade completes.
    // Both paddings are clamped at zero.
    ui::Element placed = ui::container(std::move(card))
                             .width(ui::Fill)
                             .height(ui::Fill)
                             .padding({std::max(at.y - 4 * (1 - v), 0.0f), 0, 0, std::max(at.x, 0.0f)});
    // The backdrop is the first layer of the stack, so the card is drawn above it. A press on the
    // backdrop closes the menu.
    ui::Element backdrop = ui::mouse_area(ui::container(ui::space(ui::Fill, ui::Fill)).width(ui::Fill).height(ui::Fill))
                               .on_press(to_ui(msg::CloseContextMenu{}));
    return ui::stack({std::move(backdrop), std::move(placed)}).width(ui::Fill).height(ui::Fill);
}

}  // namespace fg
