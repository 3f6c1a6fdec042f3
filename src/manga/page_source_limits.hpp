#pragma once
// Guards for reading pages: the largest page (file, ZIP entry or RAR member)
// read into memory whole, and sources that are not regular files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fg {

inline constexpr std::uint64_t kMaxPageBytes = std::uint64_t{1} << 30;  // 1 GiB

// "page is too large to read: N bytes (limit M bytes)"
std::string page_too_large_text(std::uint64_t size, std::uint64_t limit);

// An error text for a path that exists but is no regular file (a directory,
// a pipe, a device): opening or reading those could block or never end.
// Nothing for a regular file or a path that cannot be examined.
std::optional<std::string> special_file_text(const std::filesystem::path& path);

}  // namespace fg
