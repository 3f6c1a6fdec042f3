// Draws a page with three boxes through the real renderer and fonts into
// bubble_overlay.png (in the test's working folder) and checks its pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "bubble/overlay.hpp"
#include "ui/offscreen.hpp"

namespace {

constexpr std::uint32_t kW = 400, kH = 300;
constexpr float kScale = 1.5f;  // shown at 600 x 450

// Blue-grey diagonal stripes: nothing like paper or ink.
std::uint8_t stripe(std::uint32_t x, std::uint32_t y) { return ((x + y) / 10) % 2 ? 70 : 110; }

ui::ImageHandle page_image() {
  std::vector<std::uint8_t> px(kW * kH * 4);
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      std::uint8_t* p = &px[(y * kW + x) * 4];
      p[0] = stripe(x, y);
      p[1] = stripe(x, y);
      p[2] = 160;
      p[3] = 255;
    }
  return ui::ImageHandle::from_rgba(kW, kH, std::move(px));
}

std::vector<fg::BubbleBand> ellipse(int n) {
  std::vector<fg::BubbleBand> bands;
  for (int j = 0; j < n; ++j) {
    float t = (float(j) + 0.5f) / float(n) * 2 - 1;
    float e = std::sqrt(std::max(0.0f, 1 - t * t));
    bands.push_back({0.5f - e / 2, 0.5f + e / 2});
  }
  return bands;
}

std::vector<fg::OcrBox> boxes() {
  fg::OcrBox a;
  a.x = 40, a.y = 40, a.w = 100, a.h = 120;
  a.text = "今日はいい天気ですね。";
  a.bubble = fg::Bubble{20, 20, 150, 160, ellipse(32), {250, 250, 250}};
  a.paper = fg::Rgb{200, 180, 150};  // unused: the bubble's fill wins
  a.ink = fg::Rgb{20, 20, 20};

  fg::OcrBox b;
  b.x = 220, b.y = 60, b.w = 150, b.h = 60;
  b.text = "Hello world テスト";
  b.paper = fg::Rgb{255, 240, 200};

  fg::OcrBox c;
  c.x = 220, c.y = 180, c.w = 120, c.h = 80;
  c.text = "見えない";
  c.hidden = true;
  return {a, b, c};
}

struct Pixels {
  ui::ImageHandle img;
  std::array<int, 3> at(float x, float y) const {
    auto px = img.pixels();
    std::size_t i = (std::size_t(y) * img.width() + std::size_t(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  // Share of the pixels of a shown rectangle close to a colour.
  double share(ui::Rect r, std::array<int, 3> c, int tol = 6) const {
    int hit = 0, all = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
      for (int x = int(r.x); x < int(r.right()); ++x, ++all) {
        auto p = at(float(x), float(y));
        hit += std::abs(p[0] - c[0]) <= tol && std::abs(p[1] - c[1]) <= tol && std::abs(p[2] - c[2]) <= tol;
      }
    return all ? double(hit) / all : 0;
  }
};

TEST(BubbleOverlayRender, PageWithBubbleDefaultOutlineAndHiddenBox) {
  const auto list = boxes();
  fg::PageOverlay overlay{list, nullptr, true};
  ui::Element page = fg::page_with_bubbles(page_image(), 0, overlay, kW * kScale, kH * kScale, 1, {});
  Pixels shot{ui::render_element(page, {kW * kScale, kH * kScale})};
  ASSERT_EQ(shot.img.width(), std::uint32_t(kW * kScale));
  const auto out = std::filesystem::current_path() / "bubble_overlay.png";
  ASSERT_TRUE(ui::save_png(shot.img, out)) << out;

  // The bubble: filled with its fill colour, with dark text in it.
  ui::Rect a{20 * kScale, 20 * kScale, 150 * kScale, 160 * kScale};
  ui::Rect a_inner{a.x + a.width * 0.3f, a.y + a.height * 0.3f, a.width * 0.4f, a.height * 0.4f};
  EXPECT_GT(shot.share(a_inner, {250, 250, 250}), 0.4);
  EXPECT_GT(shot.share(a_inner, {20, 20, 20}, 60), 0.03);
  EXPECT_EQ(shot.share(a, {200, 180, 150}), 0);
  // Outside the elliptic outline, at the rectangle's corner, the page shows.
  auto corner = shot.at(a.x + 3, a.y + 3);
  EXPECT_EQ(corner[2], 160);

  // The box without a bubble: paper colour inside its padded rectangle, rounded corners.
  ui::Rect b = fg::default_bubble_rect(list[1]);
  ui::Rect b_shown{b.x * kScale, b.y * kScale, b.width * kScale, b.height * kScale};
  EXPECT_GT(shot.share(b_shown, {255, 240, 200}), 0.5);
  EXPECT_EQ(shot.at(b_shown.x + 1, b_shown.y + 1)[2], 160);

  // The hidden box draws nothing: the stripes show through.
  ui::Rect c{230 * kScale, 190 * kScale, 100 * kScale, 60 * kScale};
  EXPECT_EQ(shot.share(c, {255, 255, 255}, 40), 0);
  EXPECT_EQ(shot.at(c.x + 10, c.y + 10)[2], 160);

  // Number badges 1 and 2 in the primary colour at the top centres.
  EXPECT_GT(shot.share({a.x + a.width / 2 - 4, a.y + 2 + 9 - 8, 8, 4}, {0xE0, 0x9E, 0xBB}, 10), 0.5);
}

}  // namespace
