// Import of a folder library of 100 chapters x 100 pages (file system cache
// warm) against a bare readdir walk of the same tree in the same run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "folder_tree.hpp"
#include "library/import_scan.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& library_tree() {
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "fg-bench-XXXXXX").string();
    fs::path dir = mkdtemp(pattern.data());
    fgbench::write_folder_tree(dir);
    std::atexit([] { fs::remove_all(root); });
    return dir;
  }();
  return root;
}

void BM_BareReaddirWalk(benchmark::State& state) {
  const std::string root = library_tree().string();
  fgbench::bare_walk(root);  // warm
  for (auto _ : state) benchmark::DoNotOptimize(fgbench::bare_walk(root));
}

void BM_ImportFolderLibrary(benchmark::State& state) {
  const auto source = fg::MangaSource::folder(library_tree());
  (void)fg::scan_manga_path(source);  // warm
  for (auto _ : state) {
    auto result = fg::scan_manga_path(source);
    if (!result || result->manga.total_pages != 10000) state.SkipWithError("unexpected import result");
    benchmark::DoNotOptimize(result);
  }
}

BENCHMARK(BM_BareReaddirWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFolderLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
