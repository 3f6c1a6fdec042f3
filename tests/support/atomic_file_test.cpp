/*
 * Exercises replacing a file all at once, moving an unreadable file aside, and ordered saves.
 * write_file_atomic must leave either the old bytes or the new ones, and no stray temporary, in
 * the directory. write_file_ordered takes an order number from next_save_order and skips a
 * snapshot older than one already written to the same file. When given a check, it first moves
 * aside an existing file that fails it. Directory listings prove that no extra file was left
 * behind.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <random>
#include <thread>

#include "common/test_env.hpp"
#include "support/atomic_file.hpp"

namespace fs = std::filesystem;

namespace {

// Returns the bytes, or a marker holding the read error, so a failed read shows up as a mismatch
// instead of stopping the test.
std::string slurp(const fs::path& p) {
    auto bytes = fg::read_file_bytes(p);
    return bytes ? *bytes : "<unreadable: " + bytes.error() + ">";
}

// Sorts the names so listings compare equal whatever order the directory iterator yields.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Makes every write past `limit` bytes fail (EFBIG) while alive.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first because exceeding RLIMIT_FSIZE would otherwise end the process by
    // signal; with it ignored, the write fails with EFBIG. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t limit) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Puts back the saved limit and then the saved handler, undoing the constructor in reverse
    // order.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int);
};

}  // namespace

// An empty string also replaces the file. The final listing shows that each of the three writes
// left only the target behind.
TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporaryFile) {
    fs::path dir = fgtest::temp_dir("atomic");
    fs::path file = dir / "prefs.json";
    ASSERT_TRUE(fg::write_file_atomic(file, "first").has_value());
    EXPECT_EQ(slurp(file), "first");
    ASSERT_TRUE(fg::write_file_atomic(file, "").has_value());
    EXPECT_EQ(slurp(file), "");
    ASSERT_TRUE(fg::write_file_atomic(file, "second, longer").has_value());
    EXPECT_EQ(slurp(file), "second, longer");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"prefs.json"});
}

// 4096 bytes against a 16-byte limit makes the write fail. The error must say "write failed", the
// old content must survive and no temporary may remain. A missing parent folder also fails.
TEST(AtomicFile, FailedWriteLeavesOldFileWhole) {
    fs::path dir = fgtest::temp_dir("atomic");
    fs::path file = dir / "library.json";
    ASSERT_TRUE(fg::write_file_atomic(file, "old content").has_value());
    {
        FileSizeLimit limit(16);
        auto r = fg::write_file_atomic(file, std::string(4096, 'x'));
        ASSERT_FALSE(r.has_value());
        EXPECT_NE(r.error().find("write failed"), std::string::npos) << r.error();
    }
    EXPECT_EQ(slurp(file), "old content");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"library.json"});

    auto missing = fg::write_file_atomic(dir / "no-such-folder" / "x.json", "x");
    EXPECT_FALSE(missing.has_value());
}

// The copy is named after the file plus ".bad-" and a suffix as long as YYYYMMDD-HHMMSS. A second
// set-aside must choose a different name and leave the first copy's bytes untouched. A missing
// file cannot be set aside.
TEST(AtomicFile, SetAsideKeepsTheBytesUnderAFreeName) {
    fs::path dir = fgtest::temp_dir("atomic");
    fs::path file = dir / "prefs.json";
    std::ofstream(file) << "{broken";
    auto first = fg::set_aside_unreadable(file);
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(slurp(*first), "{broken");
    std::string name = first->filename().string();
    ASSERT_EQ(name.rfind("prefs.json.bad-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("prefs.json.bad-YYYYMMDD-HHMMSS").size()) << name;

    std::ofstream(file) << "again";
    auto second = fg::set_aside_unreadable(file);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *first);
    EXPECT_EQ(slurp(*first), "{broken");
    EXPECT_EQ(slurp(*second), "again");

    EXPECT_FALSE(fg::set_aside_unreadable(dir / "missing.json").has_value());
}

// The check treats only text that starts with '{' and ends with '}' as readable. "{2" fails it, so
// it is kept under a ".bad-" name before "{}" replaces it. A missing or readable file leaves
// nothing aside.
TEST(AtomicFile, OrderedSaveSetsAsideOnlyUnreadableFiles) {
    fs::path dir = fgtest::temp_dir("atomic");
    fs::path file = dir / "0123456789abcdef__0.json";
    auto is_braced = [](std::string_view b) { return b.starts_with('{') && b.ends_with('}'); };

    // Missing file: nothing to keep.
    ASSERT_TRUE(fg::write_file_ordered(file, "{1}", fg::next_save_order(), is_braced).has_value());
    // Readable file: replaced in place.
    ASSERT_TRUE(fg::write_file_ordered(file, "{2}", fg::next_save_order(), is_braced).has_value());
    EXPECT_EQ(names_in(dir).size(), 1u);
    EXPECT_EQ(slurp(file), "{2}");

    // Unreadable file: kept aside before the save replaces it.
    std::ofstream(file, std::ios::trunc) << "{2";
    ASSERT_TRUE(fg::write_file_ordered(file, "{}", fg::next_save_order(), is_braced).has_value());
    EXPECT_EQ(slurp(file), "{}");
    auto names = names_in(dir);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "0123456789abcdef__0.json");
    EXPECT_EQ(names[1].rfind("0123456789abcdef__0.json.bad-", 0), 0u);
    EXPECT_EQ(slurp(dir / names[1]), "{2");
}

// Orders are tracked per file: after "newer" is written, the older snapshot is skipped.
// "other.json" has its own order, and "./prefs.json" counts as the same file as "prefs.json".
TEST(AtomicFile, NewestRequestedSnapshotWins) {
    fs::path dir = fgtest::temp_dir("atomic");
    fs::path file = dir / "prefs.json";
    std::uint64_t older = fg::next_save_order();
    std::uint64_t newer = fg::next_save_order();
    ASSERT_LT(older, newer);
    EXPECT_EQ(fg::write_file_ordered(file, "newer", newer).value(), fg::SaveOutcome::Written);
    EXPECT_EQ(fg::write_file_ordered(file, "older", older).value(), fg::SaveOutcome::Skipped);
    EXPECT_EQ(slurp(file), "newer");

    // Another path keeps its own order.
    EXPECT_EQ(fg::write_file_ordered(dir / "other.json", "older", older).value(), fg::SaveOutcome::Written);
    // The same path spelled differently is the same file.
    EXPECT_EQ(fg::write_file_ordered(dir / "." / "prefs.json", "older", older).value(),
              fg::SaveOutcome::Skipped);
}

// All 64 orders are drawn up front, so index 63 is the newest. Threads start in a shuffled order
// with fixed seed 7. Whatever order they finish in, the file must hold exactly content(63), with
// no leftover temporaries.
TEST(AtomicFile, ConcurrentSavesEndWithTheNewestCompleteSnapshot) {
    fs::path dir = fgtest::temp_dir("atomic");
    fs::path file = dir / "results.json";
    constexpr int kSaves = 64;
    std::vector<std::uint64_t> orders;
    for (int i = 0; i < kSaves; ++i) orders.push_back(fg::next_save_order());
    std::vector<int> run_order(kSaves);
    for (int i = 0; i < kSaves; ++i) run_order[i] = i;
    std::shuffle(run_order.begin(), run_order.end(), std::mt19937(7));

    // Each snapshot has its own length and letter. For i = 63 that is 2000 + 63 * 37 = 4331 bytes
    // of 'L', so a torn or mixed write could not pass as the newest one.
    auto content = [](int i) { return std::string(2000 + i * 37, static_cast<char>('A' + i % 26)); };
    std::vector<std::thread> threads;
    for (int i : run_order)
        threads.emplace_back([&, i] { (void)fg::write_file_ordered(file, content(i), orders[i]); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(slurp(file), content(kSaves - 1));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"results.json"});
}
