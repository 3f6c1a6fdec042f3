// Renders every widget and style into ui_gallery.png in the build folder, for people to
// look at. Also checks a few pixels so that a blank picture fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "ui/offscreen.hpp"
#include "ui/ui.hpp"

using namespace ui;

namespace {

// Parses a hex colour and sets its alpha. By default it is fully opaque.
Color hex(const char* h, float a = 1) { return Color::from_hex(h).with_alpha(a); }

// Builds a container style with one radius on every corner. That radius replaces any radius the
// border argument carried.
ContainerStyle box(Color bg, float radius, Shadow shadow = {}, Border border = {}) {
  ContainerStyle s;
  s.background = bg;
  s.border = border;
  s.border.radius = Radius(radius);
  s.shadow = shadow;
  return s;
}

// Makes a w×h RGBA test picture. Red rises from left to right, blue from top to bottom, and green
// switches between two levels in 16 px squares, so scaling and cropping are easy to see.
ImageHandle test_image(std::uint32_t w, std::uint32_t h) {
  // Four bytes per pixel. The size_t cast does the multiplication in size_t, not in 32-bit
  // arithmetic.
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::size_t i = (std::size_t(y) * w + x) * 4;
      // Squares are 16 px. For example, at x 20 and y 5 the sum (1 + 0) is odd, so green there is
      // 180.
      bool check = ((x / 16) + (y / 16)) % 2;
      // Because x < w, 200 * x / w stays below 200, so red runs from 40 up to 239.
      px[i] = std::uint8_t(40 + 200 * x / w);
      px[i + 1] = std::uint8_t(check ? 180 : 90);
      px[i + 2] = std::uint8_t(40 + 200 * y / h);
      px[i + 3] = 255;
    }
  // The pixel buffer is moved into the image handle.
  return ImageHandle::from_rgba(w, h, std::move(px));
}

const char* kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M2 3h6a4 4 0 0 1 4 4v14a3 3 0 0 0-3-3H2z"/><path d="M22 3h-6a4 4 0 0 0-4 4v14a3 3 0 0 1 3-3h7z"/></svg>)";

// A custom widget: a speech bubble drawn with Bézier curves, a stroke and text.
class Bubble : public Widget {
 public:
  // Fixed 180 by 110 size, resolved within the parent's limits by layout.
  Length width() const override { return Length(180); }
  Length height() const override { return Length(110); }
  Node layout(Tree&, LayoutContext&, const Limits& l) const override {
    return Node(l.width(width()).height(height()).resolve(width(), height(), {}));
  }
  // Points are relative to the laid-out bounds. The first curve's control point lies at b.y - 5,
  // above the top edge, so the outline bows upward.
  void draw(const Tree&, Renderer& r, const Inherited&, Layout layout, const Cursor&, const Rect&) const override {
    Rect b = layout.bounds();
    Path p;
    p.move_to({b.x + 20, b.y + 10})
        .cubic_to({b.x + 90, b.y - 5}, {b.x + 175, b.y + 5}, {b.x + 170, b.y + 50})
        .cubic_to({b.x + 165, b.y + 90}, {b.x + 90, b.y + 95}, {b.x + 50, b.y + 85})
        .line_to({b.x + 20, b.y + 105})
        .line_to({b.x + 30, b.y + 78})
        .cubic_to({b.x - 5, b.y + 60}, {b.x, b.y + 20}, {b.x + 20, b.y + 10})
        .close();
    // Fills the closed outline white and strokes it 1.5 px wide.
    r.path(p, Color::white, Stroke{hex("#E09EBB", 0.9f), 1.5f});
    TextRun run;
    run.text = "吹き出し\nbubble";
    run.size = 15;
    run.align_x = Alignment::Center;
    // The text is inset 10 px into a 160 px box and centred horizontally within the bubble body.
    r.text(run, {b.x + 10, b.y + 25, 160, 50}, hex("#0F0F12"));
  }
};

// Gives each gallery block a small bold grey heading, 8 px above its content.
Element section(const char* title, Element content) {
  return column({text(title).size(11).weight(Weight::Bold).color(hex("#6E6E6E")), content}).spacing(8);
}

}  // namespace

// Builds one large page of widgets and lays it out at 1280×1010. It drives scrolling, focus and
// pointer hover so that non-default states are visible, then renders with the clock 400 ms on and
// saves the PNG.
TEST(Gallery, RendersEveryWidgetToPng) {
  SvgHandle icon = SvgHandle::from_text(kIcon);
  ImageHandle cover = test_image(300, 400);
  TextEditorContent editor("OCR text · 日本語の文章を\nここで編集できます。\nSelected words are highlighted.");
  // Moving to the start, down one line, then selecting to the end highlights the whole second line
  // in the selection colour.
  editor.perform(action::Move{Motion::DocumentStart});
  editor.perform(action::Move{Motion::Down});
  editor.perform(action::Select{Motion::End});

  // Returns a per-status style. Hover drops background alpha to 85% and Disabled to 40%, and the
  // 999 radius rounds the ends fully.
  auto pill = [](Color bg, Color fg) {
    return [bg, fg](ButtonStatus s) {
      ButtonStyle st;
      st.background = s == ButtonStatus::Hovered ? bg.scale_alpha(0.85f) : bg;
      // This comes after the hover choice, so Disabled always wins.
      if (s == ButtonStatus::Disabled) st.background = bg.scale_alpha(0.4f);
      st.text_color = fg;
      st.border.radius = Radius(999);
      return st;
    };
  };
  // Gradient that darkens toward the bottom so the card text stays readable over the cover. It is
  // rounded on two corners to match the 12 px card.
  auto scrim = [] {
    ContainerStyle s;
    s.background = Gradient::vertical({{0, Color::black.with_alpha(0)}, {0.55f, Color::black.with_alpha(0.55f)},
                                       {1, Color::black.with_alpha(0.86f)}});
    s.border.radius = Radius(0, 0, 12, 12);
    return s;
  };
  // lift deepens the shadow: at lift 1 the alpha is 0.6, the offset 10 px and the third value 24,
  // instead of 0.45, 6 and 16 at lift 0.
  auto card = [&](const char* title, float progress, float lift) {
    ButtonStyleFn style = [lift](ButtonStatus) {
      ButtonStyle st;
      st.background = hex("#161616");
      st.text_color = Color::white;
      st.border.radius = Radius(12);
      st.shadow = {Color::black.with_alpha(0.45f + 0.15f * lift), {0, 6 + 4 * lift}, 16 + 8 * lift};
      return st;
    };
    // Each card is one button over a stack. The cover fills it, and a bottom-aligned 96 px scrim
    // holds the title, chapter count and progress bar.
    return Element(button(stack({
                              image(cover).width(Fill).height(Fill).content_fit(ContentFit::Cover).border_radius(12),
                              column({vertical_space(),
                                      container(column({text(title).size(12).weight(Weight::Bold).wrapping(Wrapping::None),
                                                        text("12 chapters").size(10).color(hex("#B4B4B4")),
                                                        progress_bar(0, 1, progress).height(Length(4)).style([] {
                                                          ProgressBarStyle s;
                                                          s.background = Color::white.with_alpha(0.18f);
                                                          s.bar = hex("#E09EBB");
                                                          s.border.radius = Radius(999);
                                                          return s;
                                                        })})
                                                    .spacing(3))
                                          .width(Fill)
                                          .height(Length(96))
                                          .padding(Padding(34, 12, 12, 12))
                                          .align_y(Alignment::End)
                                          .style(scrim())}),
                          }))
                       .padding(0)
                       .width(Fill)
                       .height(Fill)
                       .on_press(Message(1))
                       .style(style));
  };

  // Shows weights, fractional sizes, wrapping at a fixed width, CJK text, monospace and three
  // alignments.
  Element texts = column({
      text("Library").size(30).weight(Weight::Bold),
      row({text("Regular 400").size(16), text("Medium 500").size(16).weight(Weight::Medium),
           text("Semibold 600").size(16).weight(Weight::Semibold), text("Bold 700").size(16).weight(Weight::Bold)})
          .spacing(14),
      text("Fractional 12.5 px text · 11.5 px below").size(12.5f).color(hex("#909090")),
      text("Line wrapping inside a 260 px column keeps words together where it can.").size(11.5f).width(Length(260)),
      text("日本語のテキストを表示します。漢字・ひらがな・カタカナ").size(18),
      text("{ \"1\": { \"1\": \"monospace\" } }").size(13).mono().color(hex("#E09EBB")),
      row({text("left").width(Length(90)), text("centre").width(Length(90)).align_x(Alignment::Center),
           text("right").width(Length(90)).align_x(Alignment::End)})
          .spacing(4),
  }).spacing(8);

  // The third button has no on_press, so it is drawn in its Disabled state through the same pill
  // style.
  Element buttons = column({
      row({button(row({svg(icon).size(15).style([](SvgStatus) { return SvgStyle{hex("#0A0A0A")}; }),
                       text("Add file").size(12.5f).weight(Weight::Semibold)})
                      .spacing(7)
                      .align_y(Alignment::Center))
               .padding(Padding(8, 14))
               .on_press(Message(1))
               .style(pill(hex("#E09EBB"), hex("#0A0A0A"))),
           button(text("Secondary").size(12.5f).weight(Weight::Semibold))
               .padding(Padding(8, 14))
               .on_press(Message(1))
               .style([](ButtonStatus) {
                 ButtonStyle st;
                 st.background = Color::white.with_alpha(0.06f);
                 st.text_color = hex("#EDEDED");
                 st.border = {Color::white.with_alpha(0.14f), 1, Radius(999)};
                 return st;
               }),
           button(text("Disabled").size(12.5f)).padding(Padding(8, 14)).style(pill(hex("#E09EBB"), hex("#0A0A0A")))})
          .spacing(8)
          .align_y(Alignment::Center),
      row({container(text("NEW").size(10).weight(Weight::Bold).color(hex("#B4B4B4")))
               .padding(Padding(3, 7))
               .style(box(Color::white.with_alpha(0.07f), 4, {}, {Color::white.with_alpha(0.16f), 1, {}})),
           container(text("DONE").size(10).weight(Weight::Bold).color(hex("#E09EBB")))
               .padding(Padding(3, 7))
               .style(box(hex("#E09EBB", 0.14f), 4, {}, {hex("#E09EBB", 0.38f), 1, {}})),
           tooltip(svg(icon).size(32).style([](SvgStatus s) {
                     // Only the hover status brightens this icon. The pointer is rested on it
                     // later, so the render shows that state.
                     return SvgStyle{s == SvgStatus::Hovered ? Color::white : hex("#B4B4B4")};
                   }),
                   container(text("Back to library").size(12).color(hex("#B4B4B4")))
                       .padding(Padding(7, 10))
                       .style(box(hex("#101010", 0.97f), 8, {Color::black.with_alpha(0.6f), {0, 10}, 26},
                                  {Color::white.with_alpha(0.1f), 1, {}})),
                   Tooltip::Position::Bottom)
               .gap(6)
               .padding(5)
               .delay(std::chrono::milliseconds(320)),
           svg(icon).size(22).opacity(0.5f).style([](SvgStatus) { return SvgStyle{hex("#6E6E6E")}; })})
          .spacing(12)
          .align_y(Alignment::Center),
      progress_bar(0, 1, 0.62f).height(Length(4)).width(Length(200)).style([] {
        ProgressBarStyle s;
        s.background = Color::white.with_alpha(0.07f);
        s.bar = hex("#E09EBB");
        s.border.radius = Radius(999);
        return s;
      }),
      horizontal_rule(1).style([] { return RuleStyle{Color::white.with_alpha(0.1f), 0, true}; }),
      row({image(cover).width(Length(60)).height(Length(80)).content_fit(ContentFit::Contain),
           image(cover).width(Length(80)).height(Length(80)).content_fit(ContentFit::Cover).border_radius(10),
           image(cover).width(Length(80)).height(Length(80)).content_fit(ContentFit::Cover).border_radius(40).opacity(0.5f),
           vertical_rule(1).style([] { return RuleStyle{Color::white.with_alpha(0.2f), 0, true}; }),
           Element(Bubble())})
          .spacing(12)
          .height(Length(110)),
  }).spacing(12);

  // Shows a large shadow, a fading vertical gradient, an angled two-colour gradient with mixed
  // corner radii, and a ring drawn only by its border.
  Element boxes = row({
      container(text("modal card").color(hex("#EDEDED")))
          .width(Length(150))
          .height(Length(90))
          .center()
          .style(box(hex("#161616"), 16, {Color::black.with_alpha(0.7f), {0, 20}, 48}, {Color::white.with_alpha(0.1f), 1, {}})),
      container(space(Fill, Fill)).width(Length(150)).height(Length(90)).style([] {
        ContainerStyle s;
        s.background = Gradient::vertical({{0, hex("#E09EBB", 0.45f)}, {0.5f, hex("#E09EBB", 0.16f)}, {1, hex("#E09EBB", 0)}});
        return s;
      }()),
      container(space(Fill, Fill)).width(Length(150)).height(Length(90)).style([] {
        ContainerStyle s;
        s.background = Gradient{1.5707964f, {{0, hex("#3B82F6")}, {1, hex("#F87171")}}};
        s.border.radius = Radius(24, 4, 24, 4);
        return s;
      }()),
      container(space(Length(46), Length(46))).style(box(Color::transparent_black, 999, {}, {Color::white.with_alpha(0.16f), 1, {}})),
  }).spacing(20).align_y(Alignment::Center);

  // Twelve 48 px rows with 2 px spacing need 598 px, which overflows the 220 px viewport, so the
  // bar is drawn. Row i == 2 gets the highlight colour and the other rows alternate between half
  // and zero alpha.
  Element list = scrollable(column([] {
                   std::vector<Element> rows;
                   for (int i = 0; i < 12; ++i)
                     rows.push_back(container(row({text(std::to_string(i + 1)).size(12).color(hex("#909090")).width(Length(36)),
                                                   text("Chapter " + std::to_string(i + 1) + " — 第" + std::to_string(i + 1) + "話")
                                                       .size(13)
                                                       .weight(Weight::Semibold)
                                                       .width(Fill)})
                                                  .spacing(12)
                                                  .align_y(Alignment::Center))
                                        .height(Length(48))
                                        .align_y(Alignment::Center)
                                        .padding(Padding(0, 11))
                                        .width(Fill)
                                        .style(box(i == 2 ? hex("#262626") : hex("#1C1C1C", i % 2 ? 0.5f : 0.f), 7)));
                   return rows;
                 }())
                                      .spacing(2))
                     .id("chapters")
                     .height(Length(220))
                     .width(Length(380))
                     .bar(6, 6, 2);

  // The border colour follows focus. Focus is given to "ocr-json" below, so the focused border
  // appears in the picture.
  Element ed = text_editor(editor)
                   .id("ocr-json")
                   .height(Length(110))
                   .width(Length(380))
                   .padding(10)
                   .size(13)
                   .on_action([](TextEditorAction a) { return Message(a); })
                   .style([](TextEditorStatus s) {
                     TextEditorStyle st;
                     st.background = hex("#0A0A0A");
                     st.border = {s.kind == TextEditorStatusKind::Focused ? hex("#E09EBB", 0.38f) : Color::white.with_alpha(0.1f), 1, Radius(8)};
                     st.value = hex("#EDEDED");
                     st.selection = hex("#E09EBB", 0.35f);
                     return st;
                   });

  // Three cards in a grid whose columns are capped at 150 px within 500 px. The third title is
  // long and set to Wrapping::None.
  Element cards = grid({card("Yotsuba&!", 0.4f, 0), card("よつばと！ 第1巻", 0.8f, 1), card("A very long title that is cut", 0.1f, 0)})
                      .max_column_width(150)
                      .spacing(18)
                      .aspect(242.f / 168.f)
                      .width(Length(500));

  // Two columns: text, buttons and boxes on the left at 560 px, and cards, list and editor on the
  // right. They sit on a dark page whose style also sets the default text colour.
  Element page = container(row({column({section("TEXT", texts), section("BUTTONS, BADGES, ICONS, IMAGES", buttons),
                                        section("BOXES, SHADOWS, GRADIENTS", boxes)})
                                    .spacing(26)
                                    .width(Length(560)),
                                column({section("FLUID GRID OF CARDS", cards), section("SCROLLABLE", list),
                                        section("TEXT EDITOR WITH SELECTION", ed)})
                                    .spacing(26)})
                               .spacing(48))
                     .padding(32)
                     .width(Fill)
                     .height(Fill)
                     .style([] {
                       ContainerStyle s;
                       s.background = hex("#0A0A0A");
                       s.text_color = hex("#EDEDED");
                       return s;
                     }());

  UserInterface ui(text_engine(), {1280, 1010});
  // The view hands back the same prebuilt page element each time it is called.
  ui.set_view([&] { return page; });
  ui.layout();
  // Scrolls the chapter list down 70 px so the picture shows a scrolled state.
  ui.operate(ScrollTo{"chapters", std::nullopt, 70});
  ui.operate(Focus{"ocr-json"});
  // Find the tooltip's icon: the first 32 px square svg drawn.
  auto t0 = Clock::now();
  // The shells are stamped with t0, the same start time the render below adds 400 ms to.
  Shell shell(t0);
  // Rest the pointer on the icon (row of badges: found by trying its laid-out place).
  ui.dispatch(CursorMoved{{32 + 116 + 16, 0}}, shell);
  // Walk positions until the tooltip appears: keeps the test independent of font metrics.
  bool shown = false;
  // Walks down in 4 px steps from y 300 to 480 at one fixed x. The first position whose dispatch
  // asks for a later redraw is taken as the tooltip having started its delay, and the pointer
  // stays there.
  for (float y = 300; y < 480 && !shown; y += 4) {
    Shell s2(t0);
    ui.dispatch(CursorMoved{{32 + 114, y}}, s2);
    if (s2.redraw_at()) shown = true;
  }
  // Rendering at t0 + 400 ms is past the 320 ms tooltip delay, so the tooltip is drawn.
  ImageHandle img = render_to_image(ui, 1, t0 + std::chrono::milliseconds(400));
  ASSERT_FALSE(img.empty());
  // FG_BINARY_DIR is the build folder that the file's heading comment refers to.
  std::filesystem::path out = std::filesystem::path(FG_BINARY_DIR) / "ui_gallery.png";
  ASSERT_TRUE(save_png(img, out)) << out;
  EXPECT_TRUE(shown);
  // The background is the page colour, not blank.
  auto px = img.pixels();
  // (5 * width + 5) * 4 is the offset of the red byte of pixel (5, 5), inside the 32 px padding.
  // It must equal the first byte of the page background's hex value.
  EXPECT_EQ(px[(5 * img.width() + 5) * 4], 0x0A);
}
