// Frame costs of the toolkit at 1280 x 800, offscreen: a scrolling grid of 500 cards
// (view + layout + paint) and a large page image fitted to the window. The empty frame
// is the baseline every figure can be read against.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "ui/offscreen.hpp"
#include "ui/ui.hpp"
#include "ui/user_interface.hpp"

using namespace ui;

namespace {

// Both the interface and the offscreen canvas use this size, so layout and paint cover the same
// area.
constexpr Size kWindow{1280, 800};

// Deterministic RGBA: red ramps with x, green with y, blue follows x ^ y; seed shifts red and
// blue, wrapping in 8 bits, and alpha is always 255.
ImageHandle pattern(std::uint32_t w, std::uint32_t h, std::uint8_t seed) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::size_t i = (std::size_t(y) * w + x) * 4;
      px[i] = std::uint8_t(x * 255 / w + seed);
      px[i + 1] = std::uint8_t(y * 255 / h);
      px[i + 2] = std::uint8_t((x ^ y) + seed);
      px[i + 3] = 255;
    }
  return ImageHandle::from_rgba(w, h, std::move(px));
}

// 500 covers of 300 x 400 at 4 bytes per pixel, 480,000 bytes each and 240,000,000 in all.
struct Library {
  std::vector<ImageHandle> covers;
  std::vector<std::string> titles;
  Library() {
    for (int i = 0; i < 500; ++i) {
      covers.push_back(pattern(300, 400, std::uint8_t(i * 7)));
      titles.push_back("Manga title number " + std::to_string(i));
    }
  }
};

// hover runs from 0 to 1 and scales the shadow: alpha 0.45 to 0.6, y offset 6 to 10, blur 16 to
// 24. The style captures it by value, so each card keeps its own.
Element card(const Library& lib, int i, float hover) {
  ButtonStyleFn style = [hover](ButtonStatus) {
    ButtonStyle st;
    st.background = Color::from_hex("#161616");
    st.text_color = Color::white;
    st.border.radius = Radius(12);
    st.shadow = {Color::black.with_alpha(0.45f + 0.15f * hover), {0, 6 + 4 * hover}, 16 + 8 * hover};
    return st;
  };
  ContainerStyle scrim;
  // Transparent at the top, 0.55 alpha at 55 percent and 0.86 at the bottom, behind the text
  // block.
  scrim.background = Gradient::vertical(
      {{0, Color::black.with_alpha(0)}, {0.55f, Color::black.with_alpha(0.55f)}, {1, Color::black.with_alpha(0.86f)}});
  scrim.border.radius = Radius(0, 0, 12, 12);
  // The cover fills the whole card; a vertical_space pushes the 96-tall text block to the bottom,
  // and its progress value is i % 10 / 10, so card 13 shows 0.3.
  return button(stack({
                    image(lib.covers[std::size_t(i)]).width(Fill).height(Fill).content_fit(ContentFit::Cover).border_radius(12),
                    column({vertical_space(),
                            container(column({text(lib.titles[std::size_t(i)]).size(12).weight(Weight::Bold).wrapping(Wrapping::None),
                                              text("12 chapters").size(10).color(Color::from_hex("#B4B4B4")),
                                              progress_bar(0, 1, float(i % 10) / 10.f).height(Length(4)).style([] {
                                                ProgressBarStyle s;
                                                s.background = Color::white.with_alpha(0.18f);
                                                s.bar = Color::from_hex("#E09EBB");
                                                s.border.radius = Radius(999);
                                                return s;
                                              })})
                                          .spacing(3))
                                .width(Fill)
                                .height(Length(96))
                                .padding(Padding(34, 12, 12, 12))
                                .align_y(Alignment::End)
                                .style(scrim)}),
                }))
      .padding(0)
      .width(Fill)
      .height(Fill)
      .on_press(Message(i))
      .style(std::move(style));
}

Element grid_view(const Library& lib, float hover_phase) {
  std::vector<Element> cards;
  cards.reserve(500);
  for (int i = 0; i < 500; ++i) {
    // Only card 3 animates: 0.5 + 0.5 sin(phase) stays between 0 and 1.
    float h = i == 3 ? 0.5f + 0.5f * std::sin(hover_phase) : 0.f;  // one card animating its hover
    // Top padding 2(1 - h) and bottom padding 2h always sum to 2, so the card moves down by up to
    // 2 as h grows while the total padding stays the same.
    cards.push_back(mouse_area(container(card(lib, i, h)).padding(Padding(2 * (1 - h), 0, 2 * h, 0)))
                        .on_enter(Message(i))
                        .on_exit(Message(-i)));
  }
  // The "grid" id is what the ScrollTo in BM_CardGridFrame targets.
  return container(scrollable(container(grid(std::move(cards)).max_column_width(168).spacing(18).aspect(242.f / 168.f))
                                  .width(Fill)
                                  .padding(Padding(8, 32, 32, 32)))
                       .width(Fill)
                       .height(Fill)
                       .id("grid")
                       .bar(6, 6, 2))
      .width(Fill)
      .height(Fill)
      .style([] {
        ContainerStyle s;
        s.background = Color::from_hex("#0A0A0A");
        return s;
      }());
}

// Baseline: a rebuild and draw of an empty element.
void BM_EmptyFrame(benchmark::State& state) {
  ensure_gui_application();
  UserInterface ui(text_engine(), kWindow);
  ui.set_view([] { return Element(); });
  OffscreenCanvas canvas(kWindow);
  for (auto _ : state) {
    ui.rebuild();
    canvas.draw(ui);
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// View + reconcile + layout + paint of 500 cards, scrolled a little every frame, one card animating.
void BM_CardGridFrame(benchmark::State& state) {
  ensure_gui_application();
  // Built on the first run, before the timed loop; it is function-local, so BM_CardGridPaintOnly
  // builds its own.
  static Library lib;
  UserInterface ui(text_engine(), kWindow);
  float phase = 0;
  // phase is captured by reference, so each rebuild sees the value the loop has just advanced.
  ui.set_view([&] { return grid_view(lib, phase); });
  OffscreenCanvas canvas(kWindow);
  // An untimed first draw, so the loop does not pay for first-time work.
  canvas.draw(ui);  // warm the caches
  int frame = 0;
  for (auto _ : state) {
    phase += 0.3f;
    ui.rebuild();
    // Issued after the rebuild, so it acts on the new tree; offsets step by 37 and wrap at 1500,
    // e.g. frame 41 gives 1517 % 1500 = 17.
    ui.operate(ScrollTo{"grid", std::nullopt, float((frame++ * 37) % 1500)});
    canvas.draw(ui);
  }
}
BENCHMARK(BM_CardGridFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same grid redrawn without a rebuild (a hover or scroll redraw).
void BM_CardGridPaintOnly(benchmark::State& state) {
  ensure_gui_application();
  static Library lib;
  UserInterface ui(text_engine(), kWindow);
  ui.set_view([&] { return grid_view(lib, 0); });
  OffscreenCanvas canvas(kWindow);
  canvas.draw(ui);
  // No rebuild in the loop, so only painting the unchanged tree is timed.
  for (auto _ : state) canvas.draw(ui);
}
BENCHMARK(BM_CardGridPaintOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A 2000 x 3000 page fitted into the window, after its scaled copy is cached.
void BM_PageImageCached(benchmark::State& state) {
  ensure_gui_application();
  // Static, so every repetition draws the same handle.
  static ImageHandle page = pattern(2000, 3000, 1);
  UserInterface ui(text_engine(), kWindow);
  ui.set_view([] {
    return Element(container(image(page).width(Fill).height(Fill).content_fit(ContentFit::Contain)).width(Fill).height(Fill).center());
  });
  OffscreenCanvas canvas(kWindow);
  canvas.draw(ui);
  for (auto _ : state) {
    ui.rebuild();
    canvas.draw(ui);
  }
}
BENCHMARK(BM_PageImageCached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first draw of that page (scaling included), for comparison.
void BM_PageImageFirstDraw(benchmark::State& state) {
  ensure_gui_application();
  UserInterface ui(text_engine(), kWindow);
  OffscreenCanvas canvas(kWindow);
  for (auto _ : state) {
    // Building the 2000 x 3000 pattern (24,000,000 bytes) and setting the view stay out of the
    // timing.
    state.PauseTiming();
    // A new handle each iteration, so no earlier scaled copy can be reused.
    ImageHandle page = pattern(2000, 3000, 2);
    ui.set_view([page] { return Element(image(page).width(Fill).height(Fill)); });
    state.ResumeTiming();
    canvas.draw(ui);
  }
}
// A fixed 10 iterations, because each one still builds a new 24 MB image, even untimed.
BENCHMARK(BM_PageImageFirstDraw)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
