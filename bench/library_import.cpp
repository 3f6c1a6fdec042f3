// Import of a folder library of 100 chapters x 100 pages (file system cache
// warm) against a bare readdir walk of the same tree in the same run.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/import_scan.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& library_tree() {
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "fg-bench-XXXXXX").string();
    fs::path dir = mkdtemp(pattern.data());
    for (int c = 1; c <= 100; ++c) {
      const fs::path chapter = dir / ("Ch " + std::to_string(c));
      fs::create_directory(chapter);
      for (int p = 1; p <= 100; ++p) std::ofstream(chapter / (std::to_string(p) + ".jpg")) << 'x';
    }
    std::atexit([] { fs::remove_all(root); });
    return dir;
  }();
  return root;
}

// The baseline: visit every entry with readdir and stat it, nothing else.
std::size_t bare_walk(const std::string& dir) {
  std::size_t files = 0;
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
    const std::string path = dir + "/" + e->d_name;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) files += bare_walk(path);
    else if (S_ISREG(st.st_mode)) ++files;
  }
  closedir(d);
  return files;
}

void BM_BareReaddirWalk(benchmark::State& state) {
  const std::string root = library_tree().string();
  bare_walk(root);  // warm
  for (auto _ : state) benchmark::DoNotOptimize(bare_walk(root));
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
