#pragma once
// Recursive folder walk for the page listing: symbolic links followed,
// each directory's entries in natural path order, depth first.

#include <filesystem>
#include <vector>

namespace fg {

// Every regular file below `root` (links followed; `root` itself not
// reported), in walk order. Unreadable directories, broken links and links
// back to an ancestor directory are skipped silently. Each directory is read
// whole and closed before descending, so one directory handle is open at a time.
std::vector<std::filesystem::path> walk_regular_files(const std::filesystem::path& root);

}  // namespace fg
