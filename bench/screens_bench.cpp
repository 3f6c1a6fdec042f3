// Frame costs of the library screen with 500 entries at 1280 x 800, offscreen:
// the application's view, reconciling, layout and paint. The empty frame is the
// baseline the figures can be read against.
#include <benchmark/benchmark.h>

#include <string>

#include "app/app.hpp"
#include "app/view.hpp"
#include "ui/event.hpp"
#include "ui/offscreen.hpp"
#include "ui/user_interface.hpp"

namespace {

constexpr ui::Size kWindow{1280, 800};

ui::ImageHandle pattern(std::uint32_t w, std::uint32_t h, std::uint8_t seed) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t i = (std::size_t(y) * w + x) * 4;
            px[i] = std::uint8_t(x * 255 / w + seed);
            px[i + 1] = std::uint8_t(y * 255 / h);
            px[i + 2] = std::uint8_t((x ^ y) + seed);
            px[i + 3] = 255;
        }
    return ui::ImageHandle::from_rgba(w, h, std::move(px));
}

// 500 entries with covers and accents, some read, a few failed or loading.
const fg::App& big_library() {
    static const fg::App app = [] {
        fg::App a;
        a.window_size = kWindow;
        for (int i = 0; i < 500; ++i) {
            fg::Manga m;
            m.id = std::to_string(1000000000000000 + i);
            m.title = "Manga title number " + std::to_string(i);
            m.source = fg::MangaSource::folder("/library/" + m.title);
            m.chapters.emplace();
            for (int c = 0; c < 12; ++c) {
                fg::Chapter ch;
                ch.name = "Chapter " + std::to_string(c + 1);
                ch.pages.resize(20, "/library/page.jpg");
                ch.last_read_page = (i % 3 == 0 && c < 6) ? 19 : 0;
                m.chapters->push_back(std::move(ch));
            }
            m.total_pages = 240;
            if (i % 50 == 7) {
                a.library.failed_covers.insert(m.id);
            } else if (i % 50 != 9) {
                a.library.covers.emplace(m.id, pattern(300, 400, std::uint8_t(i * 7)));
                a.library.accents.emplace(m.id, fg::Rgb{std::uint8_t(i), 90, 120});
            }
            a.library.entries.push_back(std::move(m));
        }
        return a;
    }();
    return app;
}

void BM_EmptyFrame(benchmark::State& state) {
    ui::ensure_gui_application();
    ui::UserInterface host(ui::text_engine(), kWindow);
    host.set_view([] { return ui::Element(); });
    ui::OffscreenCanvas canvas(kWindow);
    for (auto _ : state) {
        host.rebuild();
        canvas.draw(host);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A rebuild after a message: view + reconcile + layout + paint.
void BM_LibraryFrame(benchmark::State& state) {
    ui::ensure_gui_application();
    const fg::App& app = big_library();
    ui::UserInterface host(ui::text_engine(), kWindow);
    host.set_view([&] { return fg::view(app); });
    ui::OffscreenCanvas canvas(kWindow);
    canvas.draw(host);  // warm the caches
    for (auto _ : state) {
        host.rebuild();
        canvas.draw(host);
    }
}
BENCHMARK(BM_LibraryFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The view function alone, for reading the frame figure.
void BM_LibraryViewOnly(benchmark::State& state) {
    const fg::App& app = big_library();
    for (auto _ : state) benchmark::DoNotOptimize(fg::view(app));
}
BENCHMARK(BM_LibraryViewOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Scrolling the grid with the wheel, rebuilding and painting every frame; the
// pointer moves over new cards, as it does while a user scrolls.
void BM_LibraryScrollFrame(benchmark::State& state) {
    ui::ensure_gui_application();
    const fg::App& app = big_library();
    ui::UserInterface host(ui::text_engine(), kWindow);
    host.set_view([&] { return fg::view(app); });
    ui::OffscreenCanvas canvas(kWindow);
    canvas.draw(host);
    {
        ui::Shell shell;
        host.dispatch(ui::CursorMoved{{640, 500}}, shell);
    }
    int frame = 0;
    for (auto _ : state) {
        ui::Shell shell;
        const float dy = (frame++ / 40) % 2 == 0 ? 1.0f : -1.0f;  // down, then back up
        host.dispatch(ui::WheelScrolled{ui::WheelScrolled::Unit::Lines, 0, dy}, shell);
        host.rebuild();
        canvas.draw(host);
    }
}
BENCHMARK(BM_LibraryScrollFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
