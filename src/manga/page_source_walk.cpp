#include "manga/page_source_walk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace {

struct DirId {
    dev_t dev;
    ino_t ino;
    bool operator==(const DirId&) const = default;
};

struct Child {
    std::string name;
    std::string lossy;  // set only when the name is not valid UTF-8
    struct stat st;     // after following links
    std::string_view key() const { return lossy.empty() ? std::string_view(name) : lossy; }
};

struct Walk {
    const std::function<bool(std::string_view)>& keep;
    std::vector<DirId> ancestors;  // directories on the way down, the current one last
    std::vector<std::filesystem::path> files;
    bool ties = false;  // siblings that compare equal were seen

    // Reads a directory whole, examining each entry relative to the open
    // directory (cheaper than a full path lookup), then closes it. Broken
    // links and entries that vanished are left out.
    std::vector<Child> read_children(const std::string& dir) {
        std::vector<Child> children;
        std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
        if (!d) return children;
        const int fd = ::dirfd(d.get());
        // A read error ends this directory with what was read so far.
        while (const dirent* de = ::readdir(d.get())) {
            if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
            Child c{de->d_name, {}, {}};
            if (::fstatat(fd, de->d_name, &c.st, 0) != 0) continue;
            if (!S_ISREG(c.st.st_mode) && !S_ISDIR(c.st.st_mode)) continue;
            if (!is_valid_utf8(c.name)) c.lossy = utf8_lossy(c.name);
            children.push_back(std::move(c));
        }
        return children;
    }

    // Siblings share every component but the last, so ordering their full
    // paths naturally is ordering their names.
    std::vector<Child> sorted_children(const std::string& dir) {
        auto children = read_children(dir);
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return natural_cmp(a.key(), b.key()) < 0; });
        for (std::size_t i = 1; i < children.size() && !ties; ++i)
            ties = natural_cmp(children[i - 1].key(), children[i].key()) == 0;
        return children;
    }

    void visit(const std::string& dir) {
        std::string child_path = dir;
        if (child_path.empty() || child_path.back() != '/') child_path.push_back('/');
        const std::size_t base = child_path.size();
        for (const auto& child : sorted_children(dir)) {
            child_path.resize(base);
            child_path += child.name;
            if (S_ISREG(child.st.st_mode)) {
                if (keep(child.name)) files.emplace_back(child_path);
                continue;
            }
            DirId id{child.st.st_dev, child.st.st_ino};
            if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) continue;
            ancestors.push_back(id);
            visit(child_path);
            ancestors.pop_back();
        }
    }
};

}  // namespace

std::vector<std::filesystem::path> walk_regular_files(
    const std::filesystem::path& root, const std::function<bool(std::string_view name)>& keep) {
    struct stat st;
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    Walk walk{keep, {{st.st_dev, st.st_ino}}, {}};
    walk.visit(root.native());
    // Depth first over strictly ordered siblings is already the natural path
    // order. Siblings that compare equal ("A" and "a") can leave their
    // contents interleaved in that order, so only then sort the whole list.
    if (walk.ties)
        std::stable_sort(walk.files.begin(), walk.files.end(), [](const auto& a, const auto& b) {
            return compare_paths_natural(a, b) < 0;
        });
    return std::move(walk.files);
}

}  // namespace fg
