#include <gtest/gtest.h>

#include <variant>

#include "app/styles.hpp"

namespace {

using ui::ButtonStatus;
using ui::Color;

Color bg_color(const std::optional<ui::Background>& bg) {
    EXPECT_TRUE(bg.has_value());
    if (!bg) return {};
    EXPECT_TRUE(std::holds_alternative<Color>(*bg));
    return std::get<Color>(*bg);
}

void expect_color(Color c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-5);
    EXPECT_NEAR(c.g, g, 1e-5);
    EXPECT_NEAR(c.b, b, 1e-5);
    EXPECT_NEAR(c.a, a, 1e-5);
}

TEST(Styles, TransitionOverlayDrawsNothingWhenIdle) {
    EXPECT_FALSE(fg::transition_overlay_style(0.0f).background.has_value());
    EXPECT_FALSE(fg::transition_overlay_style(-0.2f).background.has_value());
    expect_color(bg_color(fg::transition_overlay_style(1.0f).background), 0, 0, 0, 1);
}

TEST(Styles, ChapterRowGreysAndPress) {
    const float base = 38.0f / 255.0f, lit = (38.0f + 23.0f * 0.35f) / 255.0f;
    expect_color(bg_color(fg::chapter_row_style(0, true, ButtonStatus::Active).background), base, base, base, 1);
    expect_color(bg_color(fg::chapter_row_style(1, true, ButtonStatus::Hovered).background), lit, lit, lit, 1);
    // A pressed row is #262626 whether current or not.
    for (bool current : {false, true})
        expect_color(bg_color(fg::chapter_row_style(0.5f, current, ButtonStatus::Pressed).background),
                     base, base, base, 1);
    EXPECT_EQ(bg_color(fg::chapter_row_style(0, false, ButtonStatus::Active).background).a, 0.0f);
    EXPECT_EQ(fg::chapter_row_style(0, false, ButtonStatus::Active).border.radius, ui::Radius(7));
}

TEST(Styles, CardShadowFollowsHover) {
    const auto rest = fg::card_button_style(0, ButtonStatus::Active).shadow;
    const auto hover = fg::card_button_style(1, ButtonStatus::Pressed).shadow;
    EXPECT_NEAR(rest.color.a, 0.45f, 1e-6);
    EXPECT_EQ(rest.offset, (ui::Vector{0, 6}));
    EXPECT_EQ(rest.blur, 16.0f);
    EXPECT_NEAR(hover.color.a, 0.6f, 1e-6);
    EXPECT_EQ(hover.offset, (ui::Vector{0, 10}));
    EXPECT_EQ(hover.blur, 24.0f);
}

TEST(Styles, ToolbarTogglesLookActiveWhenDisabled) {
    for (bool on : {false, true}) {
        for (auto fn : {fg::toolbar_toggle_style, fg::toolbar_option_style}) {
            const auto a = fn(on, ButtonStatus::Active), d = fn(on, ButtonStatus::Disabled);
            EXPECT_EQ(a.background, d.background);
            EXPECT_EQ(a.text_color, d.text_color);
            EXPECT_EQ(a.border, d.border);
        }
    }
    EXPECT_EQ(fg::toolbar_toggle_style(true, ButtonStatus::Active).border.width, 1.0f);
    EXPECT_EQ(fg::toolbar_option_style(true, ButtonStatus::Active).border.width, 0.0f);
}

TEST(Styles, JsonEditorBorderByStatus) {
    using K = ui::TextEditorStatusKind;
    const Color pink = Color::from_hex("#E09EBB").with_alpha(0.38f);
    EXPECT_EQ(fg::json_editor_style({K::Focused, false}).border.color, pink);
    EXPECT_EQ(fg::json_editor_style({K::Focused, true}).border.color, pink);
    EXPECT_EQ(fg::json_editor_style({K::Hovered, true}).border.color, Color::white.with_alpha(0.16f));
    EXPECT_EQ(fg::json_editor_style({K::Disabled, false}).border.color,
              fg::json_editor_style({K::Active, false}).border.color);
}

TEST(Styles, ScrollerAlphaPerBar) {
    using K = ui::ScrollableStatusKind;
    struct Case { ui::ScrollableStatus status; float vertical, horizontal; };
    const Case cases[] = {
        {{K::Active}, 0.14f, 0.14f},
        {{K::Hovered, false, false}, 0.26f, 0.26f},
        {{K::Hovered, true, false}, 0.40f, 0.26f},
        {{K::Dragged, true, false}, 0.56f, 0.26f},
        {{K::Dragged, false, true, true, false}, 0.26f, 0.56f},
    };
    for (const auto& c : cases) {
        const auto s = fg::scrollable_style(c.status);
        EXPECT_NEAR(std::get<Color>(s.vertical_rail.scroller.background).a, c.vertical, 1e-6);
        EXPECT_NEAR(std::get<Color>(s.horizontal_rail.scroller.background).a, c.horizontal, 1e-6);
        EXPECT_FALSE(s.container.background.has_value());
        EXPECT_EQ(s.vertical_rail.scroller.border.radius, ui::Radius(3));
    }
}

TEST(Styles, MenuItemsInvisibleAtTheFirstFrame) {
    for (auto status : {ButtonStatus::Active, ButtonStatus::Hovered, ButtonStatus::Pressed}) {
        for (auto fn : {fg::menu_item_style, fg::menu_danger_item_style}) {
            const auto s = fn(0.0f, status);
            EXPECT_EQ(s.text_color.a, 0.0f);
            if (s.background) EXPECT_EQ(std::get<Color>(*s.background).a, 0.0f);
        }
    }
    EXPECT_EQ(fg::menu_danger_item_style(1, ButtonStatus::Pressed).background,
              fg::menu_danger_item_style(1, ButtonStatus::Hovered).background);
}

TEST(Styles, AccentLayerTakesOnlyTheAccentsChannels) {
    const Color accent{0.2f, 0.4f, 0.6f, 0.3f};
    const auto idle = fg::card_accent_overlay_style(accent, 0);
    EXPECT_EQ(bg_color(idle.background).a, 0.0f);
    EXPECT_EQ(idle.border.color.a, 0.0f);
    const auto hot = fg::card_accent_overlay_style(accent, 1);
    expect_color(bg_color(hot.background), 0.2f, 0.4f, 0.6f, 0.14f);
    expect_color(hot.border.color, 0.2f, 0.4f, 0.6f, 0.32f);
    const auto band = std::get<ui::Gradient>(*fg::accent_band_style(accent).background);
    ASSERT_EQ(band.stops.size(), 3u);
    EXPECT_NEAR(band.stops[0].color.a, 0.45f, 1e-6);
    EXPECT_NEAR(band.stops[1].offset, 0.5f, 1e-6);
}

TEST(Styles, ButtonStatusTables) {
    EXPECT_EQ(fg::pill_primary_button_style(ButtonStatus::Hovered).border.radius, ui::Radius(999));
    EXPECT_EQ(bg_color(fg::pill_primary_button_style(ButtonStatus::Hovered).background),
              Color::from_hex("#EDAFC9"));
    EXPECT_EQ(fg::primary_button_style(ButtonStatus::Disabled).text_color, Color::from_hex("#0A0A0A"));
    EXPECT_EQ(fg::secondary_button_style(ButtonStatus::Disabled).border.color,
              Color::from_hex("#2B2B2B").with_alpha(0.4f));
    EXPECT_EQ(fg::ghost_button_style(ButtonStatus::Disabled).text_color, Color::from_hex("#6E6E6E"));
    EXPECT_FALSE(fg::icon_button_style(ButtonStatus::Active).background.has_value());
    EXPECT_EQ(fg::icon_button_style(ButtonStatus::Hovered).text_color, Color::white);
}

}  // namespace
