#include "manga/page_source_walk.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "support/path_text.hpp"

namespace fg {
namespace {

struct DirId {
    dev_t dev;
    ino_t ino;
    bool operator==(const DirId&) const = default;
};

std::vector<std::filesystem::path> sorted_children(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> children;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return children;
    // A read error ends this directory with what was read so far.
    while (const dirent* de = ::readdir(d.get())) {
        if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
        children.push_back(dir / de->d_name);
    }
    d.reset();
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return compare_paths_natural(a, b) < 0;
    });
    return children;
}

// `ancestors` holds the directories on the way down, the current one last.
void walk(const std::filesystem::path& dir, std::vector<DirId>& ancestors,
          std::vector<std::filesystem::path>& files) {
    for (auto& child : sorted_children(dir)) {
        struct stat st;
        if (::stat(child.c_str(), &st) != 0) continue;  // broken link, vanished entry
        if (S_ISREG(st.st_mode)) {
            files.push_back(std::move(child));
        } else if (S_ISDIR(st.st_mode)) {
            DirId id{st.st_dev, st.st_ino};
            if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) continue;
            ancestors.push_back(id);
            walk(child, ancestors, files);
            ancestors.pop_back();
        }
    }
}

}  // namespace

std::vector<std::filesystem::path> walk_regular_files(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    struct stat st;
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return files;
    std::vector<DirId> ancestors{{st.st_dev, st.st_ino}};
    walk(root, ancestors, files);
    return files;
}

}  // namespace fg
