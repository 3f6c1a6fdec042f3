#pragma once
// ZIP archives through libzip: the names of their file entries and the data
// of one entry. Names are the stored bytes when they are valid UTF-8, else
// the bytes read as code page 437.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "manga/page_source_limits.hpp"

namespace fg {

// File entries in central-directory order; directories (name ending in "/" or
// "\") and Unix symbolic links are left out. Errors: the operating system's
// text when the file cannot be opened, else libzip's.
std::expected<std::vector<std::string>, std::string> zip_file_names(
    const std::filesystem::path& archive);

// The whole, verified data of the entry listed as `name` (exact, case-sensitive).
// An unknown name gives libzip's "No such file"; data beyond `max_bytes` is refused.
std::expected<std::vector<std::uint8_t>, std::string> read_zip_entry(
    const std::filesystem::path& archive, std::string_view name,
    std::uint64_t max_bytes = kMaxPageBytes);

}  // namespace fg
