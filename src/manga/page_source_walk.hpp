#pragma once
// Recursive folder walk for the page listing: symbolic links followed,
// each directory's entries in natural path order, depth first.

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace fg {

// Every regular file below `root` (links followed; `root` itself not
// reported) whose name `keep` accepts, in `compare_paths_natural` order.
// Unreadable directories, broken links and links back to an ancestor
// directory are skipped silently. Each directory is read whole and closed
// before descending, so one directory handle is open at a time.
std::vector<std::filesystem::path> walk_regular_files(
    const std::filesystem::path& root, const std::function<bool(std::string_view name)>& keep);

}  // namespace fg
