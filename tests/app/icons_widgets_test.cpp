/*
 * Draws an icon_button inside a padded container at chosen instants and checks its idle tint, its
 * white tint and delayed tooltip while hovered, and the one message a click publishes.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/icons.hpp"
#include "ui/event.hpp"
#include "ui/layout.hpp"
#include "ui/recording_renderer.hpp"
#include "ui/user_interface.hpp"

namespace {

using namespace std::chrono_literals;

struct Drawn {
    bool tooltip = false;
    std::optional<ui::Color> icon_tint;
};

// Draws one frame at time t into a recording renderer; the tooltip counts as shown when its text
// was drawn, and the tint kept is the one from the last SVG call.
Drawn draw_at(ui::UserInterface& host, ui::TextEngine& text, ui::Clock::time_point t) {
    ui::RecordingRenderer r(text);
    host.draw(r, t);
    Drawn d;
    d.tooltip = r.find_text("Back to library") != nullptr;
    for (const auto& c : r.calls)
        if (c.kind == ui::DrawCall::Kind::Svg) d.icon_tint = c.tint;
    return d;
}

TEST(IconButton, TooltipAfterRestingAndWhiteWhileHovered) {
    ui::ApproxTextEngine text;
    ui::UserInterface host(text, {400, 300});
    host.set_view([] {
        return ui::Element(ui::container(fg::icon_button(fg::Icon::ArrowLeft, "Back to library", ui::Message(1),
                                                         fg::TooltipPosition::Bottom))
                               .padding(50));
    });
    host.rebuild();
    host.layout();
    const auto t0 = ui::Clock::now();

    Drawn idle = draw_at(host, text, t0);
    EXPECT_FALSE(idle.tooltip);
    ASSERT_TRUE(idle.icon_tint);
    EXPECT_EQ(*idle.icon_tint, ui::Color::from_hex("#B4B4B4"));

    ui::Shell shell(t0);
    // (66, 66) lies inside the button, which begins at 50 after the padding; hover starts at t0,
    // so the tooltip is still hidden at 200 ms and shown by 400 ms.
    host.dispatch(ui::CursorMoved{{66, 66}}, shell);
    const Drawn early = draw_at(host, text, t0 + 200ms);
    EXPECT_FALSE(early.tooltip);
    ASSERT_TRUE(early.icon_tint);
    EXPECT_EQ(*early.icon_tint, ui::Color::white);
    EXPECT_TRUE(draw_at(host, text, t0 + 400ms).tooltip);

    ui::Shell press(t0 + 500ms);
    host.dispatch(ui::ButtonPressed{}, press);
    host.dispatch(ui::ButtonReleased{}, press);
    ASSERT_EQ(press.messages().size(), 1u);
    EXPECT_EQ(std::any_cast<int>(press.messages()[0]), 1);
}

}  // namespace
