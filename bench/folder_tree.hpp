#pragma once
// The folder fixture of the listing benchmarks (100 chapters x 100 one-byte
// pages) and the bare readdir walk they are measured against.

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace fgbench {

// Writes "Ch 1" .. "Ch 100" below `dir`, each holding 1.jpg .. 100.jpg.
inline void write_folder_tree(const std::filesystem::path& dir) {
  for (int c = 1; c <= 100; ++c) {
    const std::filesystem::path chapter = dir / ("Ch " + std::to_string(c));
    std::filesystem::create_directories(chapter);
    for (int p = 1; p <= 100; ++p) std::ofstream(chapter / (std::to_string(p) + ".jpg")) << 'x';
  }
}

// The baseline: visit every entry with readdir and stat it, nothing else.
inline std::size_t bare_walk(const std::string& dir) {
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

}  // namespace fgbench
