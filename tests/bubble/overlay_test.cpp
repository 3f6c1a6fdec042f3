/*
 * Tests the bubble overlay drawn over a page: the colours it picks, the default outline, what it
 * draws, where presses land, hover and the inline editor. The Page fixture hosts a UserInterface
 * whose view is rebuilt from Page's fields before every draw or event. A test therefore edits
 * boxes, the editor or the flags, then draws or presses. Draws go to a RecordingRenderer whose
 * calls are filtered by kind. Messages the view publishes come back as Msg values through the
 * BubbleMessages callbacks, each carrying the page number 3 that the view is given.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "bubble/bubble_editor.hpp"
#include "bubble/overlay.hpp"
#include "ui/recording_renderer.hpp"
#include "ui/ui.hpp"
#include "ui/user_interface.hpp"

namespace {

using fg::BubbleBand;
using fg::OcrBox;

// What the fake application receives.
struct Msg {
  // Names the callback that produced the message.
  std::string kind;
  // The callback's arguments; box stays 0 for the page menu, which gets none.
  std::uint64_t page = 0, box = 0;
  // Defaulted equality lets a whole vector of published messages be compared against an expected
  // one.
  bool operator==(const Msg&) const = default;
};

// One shared engine; Page also registers it for glyph measuring, so layout and the recording
// renderer measure text alike.
ui::ApproxTextEngine g_text;

// Each overlay action becomes a Msg wrapped in ui::Message. When frame is given, the inline editor
// callback stores the frame it was asked to fill and returns a plain #123456 box of exactly that
// size, so a test can read the frame back and find the box among the fill calls.
fg::BubbleMessages messages(std::optional<fg::BubbleEditorFrame>* frame = nullptr) {
  fg::BubbleMessages m;
  m.open_page_menu = [](std::uint64_t p) { return ui::Message(Msg{"page-menu", p, 0}); };
  m.edit_bubble = [](std::uint64_t p, std::uint64_t b) { return ui::Message(Msg{"edit", p, b}); };
  m.open_bubble_menu = [](std::uint64_t p, std::uint64_t b) { return ui::Message(Msg{"bubble-menu", p, b}); };
  if (frame)
    m.inline_editor = [frame](const fg::BubbleEditorFrame& f) {
      *frame = f;
      ui::ContainerStyle style;
      style.background = ui::Background(ui::Color::from_hex("#123456"));
      return ui::Element(ui::container(ui::space(f.width, f.height)).style(style));
    };
  return m;
}

// The text defaults to one kana, so each visible box draws exactly one text call unless a test
// passes other text.
OcrBox box_at(float x, float y, float w, float h, std::string text = "あ") {
  OcrBox b;
  b.x = x;
  b.y = y;
  b.w = w;
  b.h = h;
  b.text = std::move(text);
  return b;
}

// The bubble takes the box's own rectangle, so band fractions are fractions of the box width and
// rows split the box height.
OcrBox with_bubble(OcrBox b, std::vector<BubbleBand> spans, fg::Rgb fill = {250, 250, 250}) {
  b.bubble = fg::Bubble{b.x, b.y, b.w, b.h, std::move(spans), fill};
  return b;
}

// A 200 x 200 page shown at its pixel size, so page pixels are shown pixels.
struct Page {
  std::vector<OcrBox> boxes;
  std::optional<fg::BoxEditor> editor;
  bool numbers = false;
  bool overlay_on = true;
  std::optional<fg::BubbleEditorFrame> frame;
  // Every byte is 90, alpha included.
  ui::ImageHandle image = ui::ImageHandle::from_rgba(200, 200, std::vector<std::uint8_t>(200 * 200 * 4, 90));
  // The interface is as large as the image and the view uses scale 1, which is what makes page and
  // shown pixels equal.
  ui::UserInterface ui{g_text, {200, 200}};
  std::vector<Msg> published;

  Page() {
    fg::set_glyph_measure_engine(&g_text);
    // The view captures this, so each rebuild reads the current boxes, editor, numbers and
    // overlay_on of this object.
    ui.set_view([this] {
      std::optional<fg::PageOverlay> o;
      // With the overlay off no PageOverlay is passed at all; the editor pointer points into this
      // Page's own optional.
      if (overlay_on) o = fg::PageOverlay{boxes, editor ? &*editor : nullptr, numbers};
      // Page index 3 is what every expected message carries; the frame pointer lets the editor
      // callback report its frame.
      return fg::page_with_bubbles(image, 3, o, 200, 200, 1, messages(&frame));
    });
  }
  void refresh() {
    // Rebuild then lay out, so the tree matches the fields as they are now before it is drawn or
    // receives an event.
    ui.rebuild();
    ui.layout();
  }
  // Each event starts from a refreshed tree and a fresh Shell; every published message is any_cast
  // to Msg, which throws if the view publishes anything else.
  ui::Status send(const ui::Event& e) {
    refresh();
    ui::Shell shell;
    ui::Status s = ui.dispatch(e, shell);
    for (auto& m : shell.messages()) published.push_back(std::any_cast<Msg>(m));
    return s;
  }
  // The press carries no position, so the cursor is moved first; only the press's status is
  // returned.
  ui::Status press_at(float x, float y, ui::MouseButton b = ui::MouseButton::Left) {
    send(ui::CursorMoved{{x, y}});
    return send(ui::ButtonPressed{b});
  }
  ui::RecordingRenderer draw() {
    refresh();
    ui::RecordingRenderer r(g_text);
    ui.draw(r, ui::Clock::now());
    return r;
  }
};

// The pointers point into r.calls and are valid only while r lives.
std::vector<const ui::DrawCall*> calls_of(const ui::RecordingRenderer& r, ui::DrawCall::Kind kind) {
  std::vector<const ui::DrawCall*> out;
  for (const auto& c : r.calls)
    if (c.kind == kind) out.push_back(&c);
  return out;
}

// Only tinted path calls count as outline strokes; untinted paths are excluded.
std::vector<const ui::DrawCall*> strokes(const ui::RecordingRenderer& r) {
  std::vector<const ui::DrawCall*> out;
  for (const auto* c : calls_of(r, ui::DrawCall::Kind::Path))
    if (c->tint) out.push_back(c);
  return out;
}

TEST(BubbleColours, FillAndReadableText) {
  OcrBox plain = box_at(0, 0, 10, 10);
  // Without paper or bubble the background is white; paper overrides white, and a bubble's fill
  // overrides paper.
  EXPECT_EQ(fg::bubble_background(plain), ui::Color::white);
  plain.paper = fg::Rgb{200, 180, 150};
  EXPECT_EQ(fg::bubble_background(plain), ui::Color::rgb8(200, 180, 150));
  OcrBox bubbled = with_bubble(plain, {}, {250, 250, 250});
  EXPECT_EQ(fg::bubble_background(bubbled), ui::Color::rgb8(250, 250, 250));

  // Fallback text colours used when the ink is missing or too close to the background.
  const ui::Color dark{0.06f, 0.06f, 0.07f, 1}, light{0.97f, 0.97f, 0.97f, 1};
  struct Case {
    std::optional<fg::Rgb> ink;
    ui::Color background;
    ui::Color expected;
  };
  const Case cases[] = {
      {fg::Rgb{20, 20, 20}, ui::Color::white, ui::Color::rgb8(20, 20, 20)},
      {fg::Rgb{180, 180, 180}, ui::Color::white, ui::Color::rgb8(180, 180, 180)},
      {fg::Rgb{200, 200, 200}, ui::Color::white, dark},
      {std::nullopt, ui::Color::white, dark},
      {std::nullopt, ui::Color::black, light},
      // Luma exactly 0.25 against black: the ink is used; a little less is not.
      {fg::Rgb{0, 102, 34}, ui::Color::black, ui::Color::rgb8(0, 102, 34)},
      {fg::Rgb{0, 101, 34}, ui::Color::black, light},
  };
  for (const Case& c : cases) {
    OcrBox b = box_at(0, 0, 1, 1);
    b.ink = c.ink;
    // The green channel names the failing case, with -1 for no ink.
    EXPECT_EQ(fg::bubble_text_color(b, c.background), c.expected) << (c.ink ? int(c.ink->g) : -1);
  }
}

TEST(BubbleShape, DefaultOutlineForABoxWithoutBubble) {
  // The expected values imply a padding of 7.2 on each side: 100 + 2 x 7.2 = 114.4 and 50 - 7.2 =
  // 42.8. Near the origin the corner is held at 0 while the size keeps its full padding.
  ui::Rect r = fg::default_bubble_rect(box_at(5, 5, 100, 40));
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_FLOAT_EQ(r.width, 114.4f);
  EXPECT_FLOAT_EQ(r.height, 54.4f);
  ui::Rect far = fg::default_bubble_rect(box_at(50, 60, 100, 40));
  EXPECT_FLOAT_EQ(far.x, 42.8f);
  EXPECT_FLOAT_EQ(far.y, 52.8f);

  // The default outline is 32 rows, mirrored top to bottom and left to right.
  auto bands = fg::default_bubble_bands();
  ASSERT_EQ(bands.size(), 32u);
  for (std::size_t j = 0; j < 16; ++j) {
    EXPECT_FLOAT_EQ(bands[j].left, bands[31 - j].left);  // symmetric top to bottom
    EXPECT_FLOAT_EQ(bands[j].left + bands[j].right, 1.0f);
  }
  EXPECT_GT(bands[0].left, 0.2f);   // rounded corners
  EXPECT_LT(bands[15].left, 0.01f);  // full width in the middle
}

// With the overlay off the boxes neither draw nor take presses; a right press reaches the page
// menu with box 0.
TEST(BubbleOverlayPage, WithoutOverlayOnlyTheImageAndItsMenu) {
  Page page;
  page.overlay_on = false;
  page.boxes = {box_at(10, 10, 50, 50)};
  auto drawn = page.draw();
  EXPECT_EQ(calls_of(drawn, ui::DrawCall::Kind::Image).size(), 1u);
  EXPECT_TRUE(calls_of(drawn, ui::DrawCall::Kind::Path).empty());
  EXPECT_EQ(page.press_at(30, 30, ui::MouseButton::Right), ui::Status::Captured);
  EXPECT_EQ(page.published, (std::vector<Msg>{{"page-menu", 3, 0}}));
}

TEST(BubbleOverlayPage, HiddenBoxesDrawNothingButKeepTheirNumbers) {
  Page page;
  page.numbers = true;
  page.boxes = {box_at(10, 10, 40, 40, "い"), box_at(60, 60, 40, 40, "ろ"), box_at(120, 120, 40, 40, "は")};
  page.boxes[1].hidden = true;
  auto texts = page.draw().texts();
  // Badges count hidden boxes, so the third box still shows 3, while the hidden box draws neither
  // its text nor its badge.
  EXPECT_EQ(texts, (std::vector<std::string>{"い", "1", "は", "3"}));
  // A press where the hidden box lies reaches nothing but the page.
  EXPECT_EQ(page.press_at(80, 80), ui::Status::Ignored);
  EXPECT_TRUE(page.published.empty());
}

TEST(BubbleOverlayPage, PressesInsideTheOutlineBecomeBubbleMessages) {
  Page page;
  // Box 0 lies under box 1 where they overlap; box 1 is a diamond-like outline.
  const std::vector<BubbleBand> diamond = {{0.375f, 0.625f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.375f, 0.625f}};
  // Box 0 spans 20..120 and box 1 spans 100..180; box 1's four rows are 20 px each, so its top row
  // holds only x 130..150.
  page.boxes = {box_at(20, 20, 100, 100), with_bubble(box_at(100, 100, 80, 80), diamond)};
  struct Case {
    float x, y;
    ui::MouseButton button;
    ui::Status status;
    std::optional<Msg> msg;
  };
  const Case cases[] = {
      {140, 140, ui::MouseButton::Left, ui::Status::Captured, Msg{"edit", 3, 1}},
      {140, 140, ui::MouseButton::Right, ui::Status::Captured, Msg{"bubble-menu", 3, 1}},
      // The top-left corner of box 1's rectangle is outside its outline: box 0 takes it.
      {105, 105, ui::MouseButton::Left, ui::Status::Captured, Msg{"edit", 3, 0}},
      // A corner of box 0's rounded default outline: a left press is nobody's.
      {5, 5, ui::MouseButton::Left, ui::Status::Ignored, std::nullopt},
      // ...and a right press there opens the page's menu.
      {5, 5, ui::MouseButton::Right, ui::Status::Captured, Msg{"page-menu", 3, 0}},
      // Outside every rectangle.
      {190, 10, ui::MouseButton::Left, ui::Status::Ignored, std::nullopt},
      {60, 60, ui::MouseButton::Middle, ui::Status::Ignored, std::nullopt},
  };
  // The published list is cleared per case, so each case checks only its own message.
  for (const Case& c : cases) {
    page.published.clear();
    EXPECT_EQ(page.press_at(c.x, c.y, c.button), c.status) << c.x << "," << c.y;
    std::vector<Msg> want;
    if (c.msg) want.push_back(*c.msg);
    EXPECT_EQ(page.published, want) << c.x << "," << c.y;  // the page never sees a bubble's press
  }
}

TEST(BubbleOverlayPage, HoverStrokesTheOutlineAndShowsTheTextCursor) {
  Page page;
  // A single full-width row makes the outline the whole rectangle 40..140.
  page.boxes = {with_bubble(box_at(40, 40, 100, 100), {{0, 1}})};
  EXPECT_TRUE(strokes(page.draw()).empty());
  page.send(ui::CursorMoved{{90, 90}});
  EXPECT_EQ(page.ui.mouse_interaction(), ui::Interaction::Text);
  // The hover stroke has alpha 0.55; the edited bubble's stroke has 0.9.
  auto hovered = strokes(page.draw());
  ASSERT_EQ(hovered.size(), 1u);
  EXPECT_FLOAT_EQ(hovered[0]->tint->a, 0.55f);
  page.send(ui::CursorMoved{{10, 10}});
  EXPECT_NE(page.ui.mouse_interaction(), ui::Interaction::Text);
  EXPECT_TRUE(strokes(page.draw()).empty());
  // A press outside clears the hover too.
  page.send(ui::CursorMoved{{90, 90}});
  page.send(ui::CursorMoved{{150, 150}});
  page.send(ui::ButtonPressed{ui::MouseButton::Left});
  EXPECT_TRUE(strokes(page.draw()).empty());
}

TEST(BubbleOverlayPage, EditedBubbleHasNoTextAndCarriesTheEditorOverItsWidestRows) {
  Page page;
  // Rows are 25 px high on the 100 px box; rows 1 and 2 are the widest, and their shared interior
  // is 0.125..1.0.
  const std::vector<BubbleBand> bands = {{0.25f, 0.75f}, {0.125f, 1.0f}, {0.0f, 1.0f}, {0.25f, 0.75f}};
  page.boxes = {box_at(0, 0, 60, 60, "ほか"), with_bubble(box_at(0, 100, 200, 100, "へん"), bands)};
  // Built with 3 and 1, the page number and the second box's index; that box draws no text and
  // gets the editor.
  page.editor = fg::BoxEditor{ui::TextEditorContent("へん"), 3, 1};
  auto drawn = page.draw();
  EXPECT_EQ(drawn.texts(), (std::vector<std::string>{"ほか"}));
  auto s = strokes(drawn);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0]->tint->a, 0.9f);

  ASSERT_TRUE(page.frame);
  EXPECT_EQ(page.frame->editor, &*page.editor);
  EXPECT_FLOAT_EQ(page.frame->width, 175);   // (1 - 0.125) x 200
  EXPECT_FLOAT_EQ(page.frame->height, 50);   // rows 1 and 2 of 4
  EXPECT_GE(page.frame->font_size, 10);
  bool placed = false;
  for (const auto* f : calls_of(drawn, ui::DrawCall::Kind::Fill))
    placed |= f->bounds == ui::Rect(25, 125, 175, 50);
  EXPECT_TRUE(placed);
}

TEST(BubbleOverlayPage, ShapeAndBadgeGeometry) {
  Page page;
  page.numbers = true;
  // All bands empty: the full rectangle. 10 px high: the badge sits 7 px below the top.
  page.boxes = {with_bubble(box_at(10, 10, 60, 10, ""), {{0.5f, 0.5f}, {0.5f, 0.5f}}),
                with_bubble(box_at(100, 100, 60, 40, ""), {{0, 1}})};
  auto drawn = page.draw();
  auto paths = calls_of(drawn, ui::DrawCall::Kind::Path);
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths[0]->bounds, ui::Rect(10, 10, 60, 10));
  const ui::DrawCall* one = drawn.find_text("1");
  const ui::DrawCall* two = drawn.find_text("2");
  ASSERT_TRUE(one && two);
  // The badge is centred across the box, 10 + 60 / 2 = 40, and 7 px below a 10 px box's top; for
  // the 40 px box the gap is 11.
  EXPECT_FLOAT_EQ(one->bounds.center().y, 17);
  EXPECT_FLOAT_EQ(one->bounds.center().x, 40);
  EXPECT_FLOAT_EQ(two->bounds.center().y, 111);
}

TEST(BubbleOverlayPage, BubblePastThePageEdgeGetsTheRoomLeft) {
  Page page;
  // The rectangle spans 150..250 on a 200 px page; its top band covers the left half.
  page.boxes = {with_bubble(box_at(150, 150, 100, 100, ""), {{0.0f, 0.5f}, {0.0f, 1.0f}})};
  auto paths = calls_of(page.draw(), ui::DrawCall::Kind::Path);
  ASSERT_FALSE(paths.empty());
  EXPECT_LE(paths[0]->bounds.right(), 200);
  EXPECT_LE(paths[0]->bounds.bottom(), 200);
  // The hit test still measures the outline against the whole rectangle: in the top
  // band the interior ends at half of 100 px, not half of the 50 px laid out.
  EXPECT_EQ(page.press_at(190, 160), ui::Status::Captured);
  EXPECT_EQ(page.published, (std::vector<Msg>{{"edit", 3, 0}}));
}

TEST(BubbleEditor, EnterAndEscapeEndTheEditShiftEnterBreaksTheLine) {
  const ui::Message end = Msg{"end", 0, 0};
  // Focused selects the Focused editor status; otherwise the status is Active, under which Enter
  // does not end the edit.
  auto key = [](ui::NamedKey k, ui::Modifiers mods, bool focused) {
    ui::KeyPress p;
    p.key = ui::Key::named_key(k);
    p.modifiers = mods;
    p.status.kind = focused ? ui::TextEditorStatusKind::Focused : ui::TextEditorStatusKind::Active;
    return p;
  };
  // Checks only that a Custom binding results, not which message it carries.
  auto is_end = [&](const std::optional<ui::Binding>& b) {
    return b && std::holds_alternative<ui::binding::Custom>(b->value);
  };
  ui::Modifiers none, shift, command;
  shift.shift = true;
  command.control = true;
  EXPECT_TRUE(is_end(fg::bubble_editor_key_binding(key(ui::NamedKey::Enter, none, true), end)));
  EXPECT_TRUE(is_end(fg::bubble_editor_key_binding(key(ui::NamedKey::Enter, command, true), end)));
  EXPECT_TRUE(is_end(fg::bubble_editor_key_binding(key(ui::NamedKey::Escape, shift, true), end)));
  EXPECT_FALSE(is_end(fg::bubble_editor_key_binding(key(ui::NamedKey::Enter, shift, true), end)));
  EXPECT_FALSE(is_end(fg::bubble_editor_key_binding(key(ui::NamedKey::Enter, none, false), end)));

  // The text takes the given colour, the selection is #E09EBB at 0.35 alpha, and there is no
  // border.
  auto style = fg::bubble_editor_style(ui::Color::rgb8(20, 30, 40))({});
  EXPECT_EQ(style.value, ui::Color::rgb8(20, 30, 40));
  EXPECT_EQ(style.selection, ui::Color::from_hex("#E09EBB").with_alpha(0.35f));
  EXPECT_FLOAT_EQ(style.border.width, 0);
}

}  // namespace
