// Listing a 500-entry CBZ (goal: under 50 ms) against libzip's bare walk of
// the same central directory, and a folder of 100 x 100 pages against a bare
// readdir walk, all in one run.

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "folder_tree.hpp"
#include "manga/page_list.hpp"

namespace {

namespace fs = std::filesystem;

// One unique directory per process, made by mkdtemp and removed with everything below it at exit;
// both the archive and the folder tree live inside it.
fs::path temp_root() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "fg-bench-sources-XXXXXX").string();
        fs::path dir = mkdtemp(pattern.data());
        std::atexit([] { fs::remove_all(root); });
        return dir;
    }();
    return root;
}

const fs::path& cbz_500() {
    static const fs::path path = [] {
        fs::path p = temp_root() / "book.cbz";
        int err = 0;
        zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        // Static because zip_source_buffer with freep 0 does not copy: libzip reads these bytes at
        // zip_close, after the loop.
        static const std::string data(2048, 'x');
        for (int i = 1; i <= 500; ++i) {
            // The folder number is 1 + i / 50, so pages 1 to 49 go in the first folder, 50 to 99
            // in the second, and page 500 sits alone in the eleventh.
            std::string name = "第" + std::to_string(1 + i / 50) + "話/Page " + std::to_string(i) + ".jpg";
            zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
            // ENC_GUESS lets libzip detect the UTF-8 in the names.
            zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_GUESS);
        }
        zip_close(z);
        return p;
    }();
    return path;
}

const fs::path& folder_tree() {
    static const fs::path root = [] {
        fs::path dir = temp_root() / "tree";
        fgbench::write_folder_tree(dir);
        return dir;
    }();
    return root;
}

void BM_BareLibzipNames(benchmark::State& state) {
    const auto& path = cbz_500();
    for (auto _ : state) {
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
        zip_int64_t n = zip_get_num_entries(z, 0);
        std::size_t total = 0;
        // Summing the name lengths keeps the lookups from being optimised away.
        for (zip_int64_t i = 0; i < n; ++i) total += std::strlen(zip_get_name(z, i, ZIP_FL_ENC_GUESS));
        // Opened read-only, so it is discarded without writing anything.
        zip_discard(z);
        benchmark::DoNotOptimize(total);
    }
}

void BM_ListCbz500(benchmark::State& state) {
    const auto& path = cbz_500();
    for (auto _ : state) {
        auto pages = fg::list_archive_pages(path);
        // 500 is the number of entries cbz_500 writes.
        if (!pages || pages->size() != 500) state.SkipWithError("listing failed");
        benchmark::DoNotOptimize(pages);
    }
}

void BM_BareReaddirWalk(benchmark::State& state) {
    const std::string root = folder_tree().string();
    // An untimed walk first, so both folder benchmarks start with a warm cache.
    fgbench::bare_walk(root);
    for (auto _ : state) benchmark::DoNotOptimize(fgbench::bare_walk(root));
}

void BM_ListFolder100x100(benchmark::State& state) {
    const auto& root = folder_tree();
    (void)fg::list_folder_pages(root);
    for (auto _ : state) {
        auto pages = fg::list_folder_pages(root);
        // 100 chapters of 100 pages.
        if (pages.size() != 10000) state.SkipWithError("listing failed");
        benchmark::DoNotOptimize(pages);
    }
}

}  // namespace

BENCHMARK(BM_BareLibzipNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCbz500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReaddirWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder100x100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
