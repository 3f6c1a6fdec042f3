#pragma once
// Whole-file replacement that a crash or a failed write cannot leave half done,
// with saves of one file ordered by when they were requested.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fg {

// Writes `bytes` to a temporary file in the same folder, flushes and syncs it,
// then renames it over `path` (and syncs the folder). On failure the old file
// is untouched and the temporary file is removed.
std::expected<void, std::string> write_file_atomic(const std::filesystem::path& path,
                                                   std::string_view bytes);

// The whole content of a file; the error text names the path and the cause.
std::expected<std::string, std::string> read_file_bytes(const std::filesystem::path& path);

// A process-wide increasing number. Take it when a save is requested (on the
// main thread, when the task is made) and hand it to write_file_ordered.
std::uint64_t next_save_order();

// Renames an existing file to "<name>.bad-<UTC time stamp>" (with "-2", "-3"...
// appended when that name is taken) and gives the new path.
std::expected<std::filesystem::path, std::string> set_aside_unreadable(
    const std::filesystem::path& path);

// Tells whether the bytes of an existing file can be read by its loader.
using ReadableCheck = std::function<bool(std::string_view bytes)>;

enum class SaveOutcome { Written, Skipped };

// Saves of one path run one at a time. A save whose order number is lower
// than that of a save already written to the path is skipped, so the most
// recently requested snapshot is what stays. When `readable` is given and the
// existing file cannot be read or is rejected by it, the file is set aside
// first; if that fails nothing is written.
std::expected<SaveOutcome, std::string> write_file_ordered(const std::filesystem::path& path,
                                                           std::string_view bytes,
                                                           std::uint64_t order,
                                                           const ReadableCheck& readable = {});

}  // namespace fg
