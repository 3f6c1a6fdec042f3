// Pixels from the Qt renderer: fills, text and images land where layout put them.
#include <gtest/gtest.h>

#include "common/test_env.hpp"
#include "ui/offscreen.hpp"
#include "ui/ui.hpp"

using namespace ui;

namespace {
struct Px {
  int r, g, b, a;
};
Px at(const ImageHandle& img, int x, int y) {
  auto p = img.pixels();
  std::size_t i = (std::size_t(y) * img.width() + std::size_t(x)) * 4;
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}
ImageHandle solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return ImageHandle::from_rgba(w, h, std::move(px));
}
}  // namespace

TEST(Render, FillsTextAndImagesLandInTheirBounds) {
  ContainerStyle bg;
  bg.background = Color::from_hex("#102030");
  Element e = container(column({
                            container(space(Length(40), Length(20))).style([] {
                              ContainerStyle s;
                              s.background = Color::from_hex("#FF0000");
                              return s;
                            }()),
                            text("Hello 日本語").size(20).color(Color::white),
                            image(solid(10, 10, 0, 255, 0)).width(Length(30)).height(Length(30)),
                        }))
                  .width(Fill)
                  .height(Fill)
                  .style(bg);
  ImageHandle img = render_element(e, {200, 120});
  ASSERT_EQ(img.width(), 200u);
  Px red = at(img, 20, 10);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  Px back = at(img, 150, 110);
  EXPECT_EQ(back.r, 0x10);
  EXPECT_EQ(back.b, 0x30);
  // Text row: 20..46 px; some pixel there is bright.
  int bright = 0;
  for (int y = 20; y < 46; ++y)
    for (int x = 0; x < 140; ++x) bright += at(img, x, y).r > 200;
  EXPECT_GT(bright, 20);
  Px green = at(img, 15, 46 + 15);
  EXPECT_EQ(green.g, 255);
  EXPECT_EQ(green.r, 0);
  EXPECT_TRUE(save_png(img, fgtest::temp_dir("png") / "r.png"));
}

TEST(Render, FontWeightsAndFractionalSizesAreReal) {
  // Each weight has a face of its own: the same word gets wider from 400 to 700.
  TextEngine& engine = text_engine();
  float last = 0;
  for (Weight w : {Weight::Normal, Weight::Medium, Weight::Semibold, Weight::Bold}) {
    TextRun run;
    run.text = "Library manga reader";
    run.size = 16;
    run.font.weight = w;
    float width = engine.measure(run, kInfinity).width;
    EXPECT_GT(width, last) << int(w);
    last = width;
  }
  // 12.5 px lies between 12 and 13 px; line height is 1.3 x the size.
  auto width_at = [&](float px) {
    TextRun run;
    run.text = "Fractional sizes";
    run.size = px;
    return engine.measure(run, kInfinity);
  };
  EXPECT_GT(width_at(12.5f).width, width_at(12).width);
  EXPECT_LT(width_at(12.5f).width, width_at(13).width);
  EXPECT_NEAR(width_at(12.5f).height, 12.5f * 1.3f, 0.01f);
  // Japanese falls back to a font that has it (no empty boxes: wider than a space run).
  TextRun jp;
  jp.text = "日本語";
  jp.size = 16;
  EXPECT_GT(engine.measure(jp, kInfinity).width, 40);
}
