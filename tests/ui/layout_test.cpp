/*
 * Builds element trees in a Harness of a given window size, runs ui.layout(), and checks the
 * bounds that land on the root node and its children. The local helpers read direct child rects
 * through Layout and compare rects within 0.01. The cases cover how rows and columns share
 * leftover space by fill portions, padding with cross-axis alignment, capped and centred
 * containers, fluid grids, scrollables, stacks, responsive builders and text wrapping. The last
 * case feeds degenerate input, which must neither crash nor yield NaN sizes. Each test sets the
 * view before calling layout and reads bounds only after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui_test_support.hpp"

using namespace ui;
using uitest::bounds_at;
using uitest::Harness;

namespace {

// Returns the bounds of each direct child of n in index order, read through a Layout over the
// node.
std::vector<Rect> children_of(const Node& n) {
  std::vector<Rect> out;
  Layout l(n);
  for (std::size_t i = 0; i < l.child_count(); ++i) out.push_back(l.child(i).bounds());
  return out;
}

// The 0.01 tolerance absorbs float rounding from splits such as 280/3.
void expect_rect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

}  // namespace

// Row of width 400. For "portions 1:2 after spacing", 400 minus the fixed 100 and two gaps of 10
// leaves 280, split 1:2 into 93.33 and 186.67. A Shrink space takes no width, so Fill gets 400 -
// 20 = 380. A fixed 500 is held to the 400 available, which leaves the fill nothing.
TEST(Layout, RowSharesWhatFixedChildrenLeaveByPortion) {
  struct Case {
    const char* name;
    std::vector<Length> widths;
    float spacing;
    std::vector<float> expect;
  } cases[] = {
      {"fixed+fill", {Length(100), Fill}, 0, {100, 300}},
      {"portions 1:2 after spacing", {Length(100), Fill, FillPortion(2)}, 10, {100, 280.f / 3, 560.f / 3}},
      {"only fills", {FillPortion(3), FillPortion(1)}, 0, {300, 100}},
      {"shrink space is zero", {Shrink, Fill}, 20, {0, 380}},
      {"fixed wider than room", {Length(500), Fill}, 0, {400, 0}},
  };
  for (const auto& c : cases) {
    Harness h({400, 50});
    h.view([&] {
      std::vector<Element> kids;
      for (auto w : c.widths) kids.push_back(space(w, Length(10)));
      return Element(row(std::move(kids)).spacing(c.spacing));
    });
    h.ui.layout();
    auto kids = children_of(h.ui.root_node());
    ASSERT_EQ(kids.size(), c.expect.size()) << c.name;
    // Each child should start right after the previous child's expected width plus one spacing
    // gap.
    float x = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
      EXPECT_NEAR(kids[i].width, c.expect[i], 0.01f) << c.name << " child " << i;
      EXPECT_NEAR(kids[i].x, x, 0.01f) << c.name << " child " << i;
      x += c.expect[i] + c.spacing;
    }
  }
}

// Padding(5, 7, 9, 11) reads as top, right, bottom, left, as the root size and first child at (11,
// 5) show. The row's inner height is the tallest child's 50. The 20-tall child moves down by (50 -
// 20) / 2 = 15 for Center and 30 for End, on top of the top padding of 5.
TEST(Layout, PaddingSpacingAndCrossAlignment) {
  struct Case {
    Alignment align;
    float y_small;
  } cases[] = {{Alignment::Start, 5}, {Alignment::Center, 5 + 15}, {Alignment::End, 5 + 30}};
  for (const auto& c : cases) {
    Harness h({800, 600});
    h.view([&] {
      return Element(row({space(Length(20), Length(50)), space(Length(30), Length(20))})
                         .spacing(8)
                         .padding(Padding(5, 7, 9, 11))
                         .align_y(c.align));
    });
    h.ui.layout();
    const Node& root = h.ui.root_node();
    expect_rect(root.bounds, 0, 0, 11 + 20 + 8 + 30 + 7, 5 + 50 + 9);  // a shrink row hugs its content
    expect_rect(bounds_at(root, {0}), 11, 5, 20, 50);
    expect_rect(bounds_at(root, {1}), 11 + 20 + 8, c.y_small, 30, 20);
  }
}

// The outer container fills 1000x400 and centres the inner one, which is capped at 300: x = (1000
// - 300) / 2 = 350 and y = (400 - 40) / 2 = 180.
TEST(Layout, ContainerMaxWidthCentringAndFluidFill) {
  Harness h({1000, 400});
  h.view([] {
    return Element(container(container(space(Fill, Length(40))).max_width(300)).center().width(Fill).height(Fill));
  });
  h.ui.layout();
  const Node& root = h.ui.root_node();
  expect_rect(root.bounds, 0, 0, 1000, 400);
  expect_rect(bounds_at(root, {0}), 350, 180, 300, 40);

  // A container around a filling child fills too, unless given a length.
  Harness h2({500, 300});
  // The first container takes the column's full 500 because its child fills. The second is held to
  // its given 120.
  h2.view([] { return Element(column({container(space(Fill, Length(10))), container(space(Fill, Length(10))).width(120)})); });
  h2.ui.layout();
  EXPECT_FLOAT_EQ(bounds_at(h2.ui.root_node(), {0}).width, 500);
  EXPECT_FLOAT_EQ(bounds_at(h2.ui.root_node(), {1}).width, 120);
}

// The fixed 100 leaves 900 of the 1000. At 45:55 that gives 405 above and 495 below, so the middle
// child starts at y = 405.
TEST(Layout, ColumnFillHeightAndPortions) {
  // The empty-state arrangement: 45 shares above, content, 55 shares below.
  Harness h({600, 1000});
  h.view([] {
    return Element(column({space(Shrink, FillPortion(45)), space(Fill, Length(100)), space(Shrink, FillPortion(55))})
                       .height(Fill));
  });
  h.ui.layout();
  auto kids = children_of(h.ui.root_node());
  EXPECT_NEAR(kids[0].height, 405, 0.01);
  EXPECT_NEAR(kids[1].y, 405, 0.01);
  EXPECT_NEAR(kids[2].height, 495, 0.01);
}

TEST(Layout, FluidGridColumnsAndCells) {
  struct Case {
    float width;
    int columns;
  } cases[] = {{1216, 7}, {168, 1}, {169, 2}, {1, 1}, {0, 1}, {354, 2}, {355, 3}};
  // Each count is the fewest columns whose cells stay at or under 168 with 18 between them. Two
  // columns need up to 2 * 168 + 18 = 354, so 354 gives 2 and 355 gives 3. At least one column is
  // returned even for width 0.
  for (const auto& c : cases)
    EXPECT_EQ(Grid::columns_for(c.width, 168, 18), c.columns) << c.width;

  Harness h({1216, 800});
  h.view([] {
    std::vector<Element> cells(9, Element(space(Fill, Fill)));
    return Element(grid(std::move(cells)).max_column_width(168).spacing(18).aspect(242.f / 168.f));
  });
  h.ui.layout();
  // Seven columns share 1216 minus six gaps of 18, giving cells of 158.29. Height follows the
  // 242/168 aspect. Nine cells make two rows, so kids[7] opens the second row at one cell height
  // plus 18.
  const float cell = (1216 - 6 * 18) / 7.f;
  auto kids = children_of(h.ui.root_node());
  ASSERT_EQ(kids.size(), 9u);
  expect_rect(kids[0], 0, 0, cell, cell * 242 / 168);
  expect_rect(kids[7], 0, cell * 242 / 168 + 18, cell, cell * 242 / 168);
  EXPECT_NEAR(h.ui.root_node().bounds.height, 2 * cell * 242 / 168 + 18, 0.01);
}

// Padding(8, 32, 32, 32) takes 32 from each side, so 1280 - 64 = 1216. This is checked for 3
// cards, which fit, and for 300, which overflow.
TEST(Layout, ScrollbarsTakeNoWidthFromTheContent) {
  // A grid in a vertical scrollable keeps the window width minus its paddings, whether
  // or not the content overflows.
  for (int cards : {3, 300}) {
    Harness h({1280, 800});
    h.view([&] {
      std::vector<Element> cells(std::size_t(cards), Element(space(Fill, Fill)));
      return Element(scrollable(container(grid(std::move(cells)).max_column_width(168).spacing(18).aspect(242.f / 168.f))
                                    .width(Fill)
                                    .padding(Padding(8, 32, 32, 32)))
                         .width(Fill)
                         .height(Fill)
                         .bar(6, 6, 2));
    });
    h.ui.layout();
    // Path {0, 0} is the grid inside the padded container, and {0, 0, 0} is its first cell.
    EXPECT_NEAR(bounds_at(h.ui.root_node(), {0, 0}).width, 1216, 0.01) << cards;
    EXPECT_NEAR(bounds_at(h.ui.root_node(), {0, 0, 0}).width, (1216 - 6 * 18) / 7.f, 0.01) << cards;
  }
}

// Set to Shrink, the stack takes the first layer's 200x100, and the filling layer is stretched to
// that same rect.
TEST(Layout, StackTakesTheFirstLayersSizeAndFillsOthers) {
  Harness h({800, 600});
  h.view([] { return Element(stack({space(Length(200), Length(100)), space(Fill, Fill)}).width(Shrink).height(Shrink)); });
  h.ui.layout();
  expect_rect(h.ui.root_node().bounds, 0, 0, 200, 100);
  expect_rect(bounds_at(h.ui.root_node(), {1}), 0, 0, 200, 100);
  // Left to itself a stack with a filling layer fills.
  Harness h2({800, 600});
  h2.view([] { return Element(stack({space(Length(200), Length(100)), space(Fill, Fill)})); });
  h2.ui.layout();
  expect_rect(h2.ui.root_node().bounds, 0, 0, 800, 600);
}

// Padding of 20 on every side hands the builder 640 - 40 = 600 by 480 - 40 = 440. Since 600 > 500
// it builds "wide", which the drawn texts confirm.
TEST(Layout, ResponsiveBuildsForTheGivenSize) {
  Harness h({640, 480});
  Size seen;
  h.view([&] {
    return Element(container(responsive([&](Size s) {
                     seen = s;
                     return Element(text(s.width > 500 ? "wide" : "narrow"));
                   })).padding(20));
  });
  h.ui.layout();
  EXPECT_FLOAT_EQ(seen.width, 600);
  EXPECT_FLOAT_EQ(seen.height, 440);
  auto& r = h.draw();
  EXPECT_EQ(r.texts(), std::vector<std::string>{"wide"});
}

// At width 60 the 54 px "aaaa bbbb" fits but the 84 px full line does not, so the default wrapping
// gives two lines. Wrapping::None keeps a single 13 px line.
TEST(Layout, TextMeasuresAndWraps) {
  Harness h({60, 400});
  h.view([] {
    return Element(column({text("aaaa bbbb cccc").size(10), text("aaaa bbbb cccc").size(10).wrapping(Wrapping::None)}));
  });
  h.ui.layout();
  // 0.6 x 10 px per character; "aaaa bbbb" is 54 px, the whole line 84 px.
  Rect wrapped = bounds_at(h.ui.root_node(), {0});
  EXPECT_NEAR(wrapped.height, 26, 0.01);  // two lines of 13 px (line height 1.3)
  Rect single = bounds_at(h.ui.root_node(), {1});
  EXPECT_NEAR(single.height, 13, 0.01);
}

// Feeds NaN, infinities, negative lengths and spacing, empty containers, a 2x2 image given 3
// bytes, and 200000 characters of text. Each window size then goes through layout, pointer move,
// click, a NaN wheel scroll, a ScrollTo operation and a draw. The only checks are that the root's
// width and height are not NaN.
TEST(Layout, BadInputNeverCrashes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::string huge(200000, 'x');
  for (Size window : {Size{0, 0}, Size{-5, -5}, Size{nan, nan}, Size{inf, inf}, Size{1, 1}}) {
    Harness h(window);
    h.view([&] {
      return Element(column({
          space(Length(nan), Length(-10)),
          container(text(huge).size(nan)).padding(Padding(nan, -3, inf, 2)).max_width(-1),
          row({}).spacing(nan),
          stack({}),
          grid({space(), space()}).max_column_width(nan).spacing(-4).aspect(inf),
          progress_bar(1, 0, nan),
          scrollable(column({})).bar(nan, -1, inf),
          image(ImageHandle::from_rgba(2, 2, std::vector<std::uint8_t>(3))),
          horizontal_rule(nan),
          none(),
      }).spacing(inf));
    });
    h.ui.layout();
    h.move(10, 10);
    h.click(10, 10);
    h.send(WheelScrolled{WheelScrolled::Unit::Pixels, nan, inf});
    h.ui.operate(ScrollTo{"x", nan, inf});
    h.draw();
    Rect b = h.ui.root_node().bounds;
    EXPECT_FALSE(std::isnan(b.width));
    EXPECT_FALSE(std::isnan(b.height));
  }
}
