/*
 * Replaces whole files by writing a uniquely named temporary file beside the target, syncing it,
 * renaming it over the target and syncing the folder, so the path holds either the old bytes or
 * the new ones. write_file_ordered adds a per-path lock from a process-wide registry keyed by the
 * normalised absolute path. It also keeps the order number of the last written save, so an older
 * snapshot that arrives later is skipped. Before overwriting, an existing file that the caller's
 * check rejects is renamed aside under a time-stamped name.
 */
#include "support/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace fg {
namespace fs = std::filesystem;

namespace {

// Joins a context text with the message for an errno value, for example "write failed: " followed
// by the system's wording.
std::string os_error(std::string_view what, int err) {
    return std::string(what) + ": " + std::generic_category().message(err);
}

// Owns one descriptor and closes it when it goes out of scope. close() can be called early to read
// its result, after which the destructor does nothing.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    int close() {
        int rc = 0;
        if (fd_ >= 0) rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// write may accept fewer bytes than asked, so it loops until all are out; an interrupted call
// (EINTR) is retried rather than reported.
std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(os_error("write failed", errno));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return {};
}

// The name starts with a dot and stays in the target's folder, so the later rename stays within
// that folder. The process id and a counter keep concurrent saves of one path apart.
fs::path temp_path_for(const fs::path& path) {
    static std::atomic<std::uint64_t> counter{0};
    std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
}

void sync_folder(const fs::path& folder) {
    // An empty parent means a bare file name, so the current folder is synced instead.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself has already happened
    ::close(fd);
}

// Writes, flushes and closes the temporary file; the caller removes it on error.
std::expected<void, std::string> fill_temp(const fs::path& temp, std::string_view bytes) {
    // O_EXCL makes creation fail rather than reuse a file that already has this name.
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) return std::unexpected(os_error("cannot create " + temp.string(), errno));
    if (auto w = write_all(fd.get(), bytes); !w) return w;
    // Syncing before the rename keeps a crash from leaving the target name on a file whose
    // contents never reached the disk.
    if (::fsync(fd.get()) != 0) return std::unexpected(os_error("fsync failed", errno));
    // Closing explicitly lets a close error fail the save; the destructor would ignore it.
    if (fd.close() != 0) return std::unexpected(os_error("close failed", errno));
    return {};
}

// The mutex keeps saves of one path sequential; `written` and `last_order` describe the newest
// save that actually reached the file.
struct PathState {
    std::mutex mutex;
    bool written = false;
    std::uint64_t last_order = 0;
};

// Paths spelled differently but naming the same file, such as relative and absolute forms or
// "a/./b", share one state because the key is absolute and lexically normalised. If making it
// absolute fails, the path as given is the key. Entries stay in the registry for the life of the
// process.
std::shared_ptr<PathState> state_for(const fs::path& path) {
    static std::mutex registry_mutex;
    static std::unordered_map<std::string, std::shared_ptr<PathState>> registry;
    std::error_code ec;
    fs::path key = fs::absolute(path, ec);
    if (ec) key = path;
    std::lock_guard lock(registry_mutex);
    auto& slot = registry[key.lexically_normal().string()];
    if (!slot) slot = std::make_shared<PathState>();
    return slot;
}

std::string utc_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    // The format gives fifteen characters, well inside the buffer.
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Whether the file at `path` must be set aside before it is replaced.
bool unreadable(const fs::path& path, const ReadableCheck& readable) {
    struct stat st {};
    // A missing file, or a missing folder on the way, needs no setting aside; any other stat
    // failure counts as unreadable.
    if (::stat(path.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
    auto bytes = read_file_bytes(path);
    return !bytes || !readable(*bytes);
}

}  // namespace

std::expected<std::string, std::string> read_file_bytes(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(os_error("cannot open " + path.string(), errno));
    std::string out;
    char buf[65536];
    for (;;) {
        // Reads in 64 KiB chunks until read returns 0, retrying on EINTR.
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(os_error("cannot read " + path.string(), errno));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::expected<void, std::string> write_file_atomic(const fs::path& path, std::string_view bytes) {
    // A path without a file name, such as one ending in a separator, has nothing to replace.
    if (path.filename().empty()) return std::unexpected("not a file path: " + path.string());
    fs::path temp = temp_path_for(path);
    auto filled = fill_temp(temp, bytes);
    // rename replaces the target in one step, so readers never see a partly written file under its
    // name.
    if (filled && ::rename(temp.c_str(), path.c_str()) != 0)
        filled = std::unexpected(os_error("cannot replace " + path.string(), errno));
    // One cleanup serves both a failed fill and a failed rename, and the old file is left as it
    // was.
    if (!filled) {
        ::unlink(temp.c_str());
        return filled;
    }
    // Syncing the folder makes the rename itself durable; a failure there is ignored because the
    // new file is already in place.
    sync_folder(path.parent_path());
    return {};
}

std::uint64_t next_save_order() {
    static std::atomic<std::uint64_t> counter{1};
    // Relaxed ordering is enough: only that each number is unique and increasing matters.
    return counter.fetch_add(1, std::memory_order_relaxed);
}

std::expected<fs::path, std::string> set_aside_unreadable(const fs::path& path) {
    std::string base = path.filename().string() + ".bad-" + utc_stamp();
    fs::path target = path.parent_path() / base;
    // Tries the base name, then base-2 up to base-1000. lstat makes a dangling symbolic link count
    // as taken, and so does any lstat error other than ENOENT.
    for (int n = 2; ; ++n) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT) break;
        if (n > 1000) return std::unexpected("no free name to set aside " + path.string());
        target = path.parent_path() / (base + "-" + std::to_string(n));
    }
    if (::rename(path.c_str(), target.c_str()) != 0)
        return std::unexpected(os_error("cannot set aside " + path.string(), errno));
    return target;
}

std::expected<SaveOutcome, std::string> write_file_ordered(const fs::path& path,
                                                           std::string_view bytes,
                                                           std::uint64_t order,
                                                           const ReadableCheck& readable) {
    std::shared_ptr<PathState> state = state_for(path);
    // The lock is held across the order check, the setting aside and the write, so two saves of
    // one path cannot interleave.
    std::lock_guard lock(state->mutex);
    // Example: saves ordered 5 and 7 run on different threads; if 7 is written first, 5 then finds
    // 5 < 7 and is skipped. An equal order is written again, and before the first successful write
    // every order is written.
    if (state->written && order < state->last_order) return SaveOutcome::Skipped;
    if (readable && unreadable(path, readable)) {
        if (auto moved = set_aside_unreadable(path); !moved) return std::unexpected(moved.error());
    }
    if (auto w = write_file_atomic(path, bytes); !w) return std::unexpected(w.error());
    // Only a successful write advances last_order, so after a failed save an older snapshot can
    // still be written.
    state->written = true;
    state->last_order = order;
    return SaveOutcome::Written;
}

}  // namespace fg
