#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ui_test_support.hpp"

using namespace ui;
using uitest::Harness;
using S = std::vector<std::string>;

namespace {
Message msg(const char* s) { return std::string(s); }
}  // namespace

TEST(Events, StackDeliversTopLayerFirstAndStopsWhereCaptured) {
  // A backdrop that takes only the left press, above a button and a right-press area.
  Harness h({300, 200});
  h.view([] {
    return Element(stack({
        mouse_area(button(space(Fill, Fill)).on_press(msg("button")).width(Fill).height(Fill))
            .on_right_press(msg("under-right")),
        mouse_area(space(Fill, Fill)).on_press(msg("backdrop")),
    }));
  });
  EXPECT_EQ(h.click(50, 50), Status::Captured);
  EXPECT_EQ(h.texts(), S{"backdrop"});
  h.messages.clear();
  EXPECT_EQ(h.click(50, 50, MouseButton::Right), Status::Captured);
  EXPECT_EQ(h.texts(), S{"under-right"});
  h.messages.clear();
  EXPECT_EQ(h.click(50, 50, MouseButton::Middle), Status::Ignored);
  EXPECT_TRUE(h.messages.empty());
}

TEST(Events, ButtonPublishesOnReleaseInsideAfterPressInside) {
  struct Case {
    const char* name;
    Point press, release;
    bool enabled;
    bool published;
  } cases[] = {
      {"inside both", {10, 10}, {20, 20}, true, true},
      {"released outside", {10, 10}, {150, 150}, true, false},
      {"pressed outside", {150, 150}, {10, 10}, true, false},
      {"disabled", {10, 10}, {10, 10}, false, false},
  };
  for (const auto& c : cases) {
    Harness h({200, 200});
    h.view([&] {
      auto b = button(space(Length(50), Length(50))).padding(0);
      if (c.enabled) b.on_press(msg("go"));
      return Element(b);
    });
    h.move(c.press.x, c.press.y);
    h.press();
    h.move(c.release.x, c.release.y);
    h.release();
    EXPECT_EQ(h.texts().size(), c.published ? 1u : 0u) << c.name;
  }
}

TEST(Events, ButtonStatusFollowsPointerAndPress) {
  Harness h({200, 200});
  std::vector<ButtonStatus> seen;
  h.view([&] {
    return Element(button(space(Length(50), Length(50))).on_press(msg("go")).style([&](ButtonStatus s) {
      seen.push_back(s);
      return ButtonStyle{};
    }));
  });
  auto status_now = [&] {
    seen.clear();
    h.draw();
    return seen.at(0);
  };
  EXPECT_EQ(status_now(), ButtonStatus::Active);
  h.move(10, 10);
  EXPECT_EQ(status_now(), ButtonStatus::Hovered);
  h.press();
  EXPECT_EQ(status_now(), ButtonStatus::Pressed);
  h.release();
  EXPECT_EQ(status_now(), ButtonStatus::Hovered);
  EXPECT_EQ(h.ui.mouse_interaction(), Interaction::Pointer);
}

TEST(Events, MouseAreaReportsEnterMoveExitAndCapturesOnlyWhatItHandles) {
  Harness h({200, 200});
  h.view([] {
    return Element(column({
        mouse_area(space(Length(100), Length(100)))
            .on_enter(msg("enter"))
            .on_exit(msg("exit"))
            .on_right_press(msg("right"))
            .on_move([](Point p) { return Message(std::to_string(int(p.x)) + "," + std::to_string(int(p.y))); })
            .interaction(Interaction::Grab),
    }).padding(10));
  });
  h.move(5, 5);
  h.move(20, 30);
  EXPECT_EQ(h.ui.mouse_interaction(), Interaction::Grab);
  h.move(25, 30);
  EXPECT_EQ(h.press(), Status::Ignored);  // no left-press message: not captured
  EXPECT_EQ(h.press(MouseButton::Right), Status::Captured);
  h.move(150, 150);
  EXPECT_EQ(h.texts(), (S{"enter", "10,20", "15,20", "right", "exit"}));
}

namespace {
// A tall column of 20 buttons of 50 px in a 200 px high scrollable "list".
Element list_view(std::vector<Viewport>* reports) {
  std::vector<Element> rows;
  for (int i = 0; i < 20; ++i) {
    std::string name = "row" + std::to_string(i);
    rows.push_back(button(space(Fill, Length(50))).on_press(Message(name)).padding(0).width(Fill));
  }
  auto s = scrollable(column(std::move(rows))).id("list").height(Length(200)).width(Length(300)).bar(6, 6, 2);
  if (reports) s.on_scroll([reports](const Viewport& v) {
    reports->push_back(v);
    return Message(std::string("scrolled"));
  });
  return column({space(Length(10), Length(40)), s});
}
}  // namespace

TEST(Events, ScrollableWheelOffsetsClampAndReportViewports) {
  std::vector<Viewport> reports;
  Harness h({400, 400});
  h.view([&] { return list_view(&reports); });
  h.move(100, 100);
  h.send(WheelScrolled{WheelScrolled::Unit::Lines, 0, 2});  // 2 lines of 60 px
  ASSERT_FALSE(reports.empty());
  EXPECT_FLOAT_EQ(reports.back().absolute.y, 120);
  EXPECT_FLOAT_EQ(reports.back().relative.y, 120.f / 800.f);
  EXPECT_EQ(reports.back().bounds, Rect(0, 40, 300, 200));
  EXPECT_FLOAT_EQ(reports.back().content_bounds.height, 1000);
  h.send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, 5000});
  EXPECT_FLOAT_EQ(reports.back().absolute.y, 800);
  EXPECT_FLOAT_EQ(reports.back().relative.y, 1);
  h.send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, -9000});
  EXPECT_FLOAT_EQ(reports.back().absolute.y, 0);
  // An unchanged viewport is not reported again.
  std::size_t n = reports.size();
  h.send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, -10});
  EXPECT_EQ(reports.size(), n);
}

TEST(Events, ScrollableClipsHitTestingAndHonoursScrollOperations) {
  Harness h({400, 400});
  h.view([] { return list_view(nullptr); });
  // Row 5 sits at content y 250..300: hidden below the 200 px viewport.
  h.ui.operate(ScrollTo{"list", std::nullopt, 230});
  h.click(100, 40 + 30);  // content y 260
  EXPECT_EQ(h.texts(), S{"row5"});
  h.messages.clear();
  // Below the viewport nothing is hit, though content lies there.
  h.ui.operate(ScrollTo{"list", std::nullopt, 0});
  h.click(100, 260);
  EXPECT_TRUE(h.messages.empty());
  h.ui.operate(SnapTo{"list", std::nullopt, 1.0f});
  h.click(100, 40 + 190);  // content y 990: the last row
  EXPECT_EQ(h.texts(), S{"row19"});
  h.messages.clear();
  h.ui.operate(ScrollBy{"list", 0, -100});
  h.click(100, 40 + 190);  // content y 890
  EXPECT_EQ(h.texts(), S{"row17"});
  h.messages.clear();
  h.ui.operate(ScrollTo{"another", std::nullopt, 500});  // other ids are left alone
  h.click(100, 40 + 190);
  EXPECT_EQ(h.texts(), S{"row17"});
}

TEST(Events, ScrollerDragMovesTheContentAndKeepsStateAcrossRebuilds) {
  std::vector<Viewport> reports;
  Harness h({400, 400});
  bool shifted = false;
  h.view([&] {
    Element list = list_view(&reports);
    // Rebuilding with a new sibling in front keeps the scroll offset of "list".
    if (shifted) return Element(column({text("header"), list}));
    return Element(column({list}));
  });
  // The bar: x 292..298 inside the scrollable at y 40..240, scroller 40 px high.
  h.move(295, 45);
  EXPECT_EQ(h.press(), Status::Captured);
  h.move(295, 45 + 80);  // a fifth of the 160 px room
  h.release();
  ASSERT_FALSE(reports.empty());
  EXPECT_NEAR(reports.back().absolute.y, 800 * 80.f / 160.f, 0.5);
  shifted = true;
  h.ui.rebuild();
  h.ui.layout();
  h.send(LayoutChanged{});
  EXPECT_NEAR(reports.back().absolute.y, 400, 0.5);
}

TEST(Events, TooltipShowsOnlyAfterTheDelayAndStaysInsideTheWindow) {
  Harness h({300, 200});
  h.view([] {
    return Element(column({space(Length(10), Length(170)),
                           tooltip(space(Length(30), Length(30)), text("Tip text"), Tooltip::Position::Bottom)
                               .gap(6)
                               .padding(5)
                               .delay(std::chrono::milliseconds(320))}));
  });
  h.move(10, 180);
  h.now += std::chrono::milliseconds(300);
  EXPECT_EQ(h.draw().find_text("Tip text"), nullptr);
  h.now += std::chrono::milliseconds(30);
  const DrawCall* tip = h.draw().find_text("Tip text");
  ASSERT_NE(tip, nullptr);
  // Below would leave the window: it is pushed back, 5 px from the edges.
  EXPECT_LE(tip->bounds.bottom(), 195.01f);
  EXPECT_GE(tip->bounds.x, 5);
  h.move(200, 20);
  EXPECT_EQ(h.draw().find_text("Tip text"), nullptr);
  // Coming back restarts the wait.
  h.move(10, 180);
  EXPECT_EQ(h.draw().find_text("Tip text"), nullptr);
}

TEST(Events, MiddleButtonAutoScrollFollowsThePointerUntilTheNextPress) {
  std::vector<Viewport> reports;
  Harness h({400, 400});
  h.view([&] { return list_view(&reports); });
  h.move(100, 100);
  EXPECT_EQ(h.press(MouseButton::Middle), Status::Captured);
  h.release(MouseButton::Middle);  // a click without moving keeps it on
  h.move(100, 160);                // 60 px below: 50 px past the dead zone
  h.now += std::chrono::milliseconds(100);
  h.send(FrameTick{h.now});
  ASSERT_FALSE(reports.empty());
  EXPECT_NEAR(reports.back().absolute.y, 50 * 8 * 0.1f, 0.5f);
  // The indicator is drawn where it started.
  bool indicator = false;
  for (const auto& c : h.draw().calls)
    if (c.kind == DrawCall::Kind::Fill && c.bounds == Rect(87, 87, 26, 26)) indicator = true;
  EXPECT_TRUE(indicator);
  EXPECT_EQ(h.press(), Status::Captured);  // any press ends it, and is not a click below
  h.release();
  float stopped = reports.back().absolute.y;
  h.now += std::chrono::milliseconds(100);
  h.send(FrameTick{h.now});
  EXPECT_FLOAT_EQ(reports.back().absolute.y, stopped);
  EXPECT_TRUE(h.texts().size() == reports.size());  // only "scrolled" messages, no row pressed
}

namespace {
// A custom widget: a circle drawn as a path that keeps a hover flag, answers presses
// inside the circle only and asks for the text cursor while hovered.
class Dot : public Widget {
 public:
  Length width() const override { return Length(40); }
  Length height() const override { return Length(40); }
  std::any make_state() const override { return false; }
  Node layout(Tree&, LayoutContext&, const Limits& l) const override {
    return Node(l.width(width()).height(height()).resolve(width(), height(), {}));
  }
  static bool inside(Layout layout, const Cursor& c) {
    if (!c.position) return false;
    Point m = layout.bounds().center();
    float dx = c.position->x - m.x, dy = c.position->y - m.y;
    return dx * dx + dy * dy <= 400;
  }
  void draw(const Tree& t, Renderer& r, const Inherited&, Layout layout, const Cursor&, const Rect&) const override {
    Path p;
    p.circle(layout.bounds().center(), 20);
    r.path(p, t.state_as<bool>() ? Color::white : Color::black, std::nullopt);
  }
  Status on_event(Tree& t, const Event& e, Layout layout, const Cursor& c, Shell& shell, const Rect&) const override {
    if (auto* p = std::get_if<ButtonPressed>(&e); p && p->button == MouseButton::Left && inside(layout, c)) {
      shell.publish(Message(std::string("dot")));
      return Status::Captured;
    }
    if (std::holds_alternative<CursorMoved>(e)) t.state_as<bool>() = inside(layout, c);
    return Status::Ignored;
  }
  Interaction mouse_interaction(const Tree& t, Layout, const Cursor&, const Rect&) const override {
    return t.state_as<bool>() ? Interaction::Text : Interaction::None;
  }
};
}  // namespace

TEST(Events, CustomPathWidgetsKeepStateHitTestAndSetTheCursor) {
  Harness h({200, 200});
  h.view([] {
    return Element(stack({mouse_area(space(Fill, Fill)).on_press(Message(std::string("below"))), Element(Dot())}));
  });
  h.move(20, 20);  // the centre of the circle
  EXPECT_EQ(h.ui.mouse_interaction(), Interaction::Text);
  h.ui.rebuild();  // state survives a rebuild
  EXPECT_EQ(h.ui.mouse_interaction(), Interaction::Text);
  auto& r = h.draw();
  ASSERT_FALSE(r.calls.empty());
  EXPECT_EQ(r.calls.back().kind, DrawCall::Kind::Path);
  EXPECT_EQ(r.calls.back().color, Color::white);
  h.click(20, 20);
  h.click(2, 2);  // a corner of the box, outside the circle: the layer below gets it
  EXPECT_EQ(h.texts(), (S{"dot", "below"}));
}
