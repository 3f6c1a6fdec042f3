// Cover of a 1400 x 2000 JPEG page: make_cover_thumbnail against libvips's
// thumbnail call on the same file into 300 x 400 pixels in memory, and 50
// covers at once on a pool of one thread per core.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <atomic>
#include <thread>

#include "decode_fixture.hpp"
#include "library/cover.hpp"

namespace {

const std::filesystem::path& jpeg_file() {
    static const auto p = fgbench::save(fgbench::bench_dir() / "cover.jpg", fgbench::to_jpeg(fgbench::manga_page()));
    return p;
}

void BM_cover_make_thumbnail(benchmark::State& state) {
    const fg::PageEntry page{fg::FileLocation{jpeg_file()}, 0};
    for (auto _ : state) {
        auto cover = fg::make_cover_thumbnail(page);
        if (!cover) state.SkipWithError(cover.error().c_str());
        benchmark::DoNotOptimize(cover);
    }
}

// vips_thumbnail is lazy: writing the pixels to memory makes it do the work.
void vips_cover(benchmark::State& state, int threads) {
    vips_concurrency_set(threads);
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_thumbnail(jpeg_file().c_str(), &out, 300, "height", 400, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        std::size_t size = 0;
        void* px = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(px);
        g_free(px);
        g_object_unref(out);
    }
}
void BM_cover_vips_thumbnail_1thread(benchmark::State& s) { vips_cover(s, 1); }
void BM_cover_vips_thumbnail_default(benchmark::State& s) { vips_cover(s, 0); }

void BM_cover_50_at_once(benchmark::State& state) {
    const fg::PageEntry page{fg::FileLocation{jpeg_file()}, 0};
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    for (auto _ : state) {
        std::atomic<int> next{0}, failed{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < workers; ++t)
            pool.emplace_back([&] {
                while (next.fetch_add(1) < 50)
                    if (!fg::make_cover_thumbnail(page)) failed.fetch_add(1);
            });
        for (auto& t : pool) t.join();
        if (failed) state.SkipWithError("a cover failed");
    }
    state.counters["workers"] = workers;
}

}  // namespace

BENCHMARK(BM_cover_make_thumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cover_vips_thumbnail_1thread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cover_vips_thumbnail_default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cover_50_at_once)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0])) return 1;
    vips_cache_set_max(0);  // no cached result between iterations
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
