#pragma once
// RAR archives (1.5 to 4, and 5) through libarchive. Members are numbered by
// their place in libarchive's enumeration: file headers only, directories and
// links included.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manga/page_source_limits.hpp"

namespace fg {

struct RarMember {
    std::string name;  // name as the reader gives it (UTF-8 under a UTF-8 locale)
    bool directory = false;
    bool link = false;  // symbolic link, hard link or any other redirection
    // For a RAR 5 file-copy reference: the target name as stored.
    std::optional<std::string> copy_target;
};

// The complete member list; errors are libarchive's texts ("RAR 1.4 archives
// are not supported" for that old format, which libarchive cannot read).
std::expected<std::vector<RarMember>, std::string> list_rar_members(
    const std::filesystem::path& archive);

// The whole data of the member at `position`; "RAR entry not found" when the
// archive has no such member; data beyond `max_bytes` is refused.
std::expected<std::vector<std::uint8_t>, std::string> read_rar_member(
    const std::filesystem::path& archive, std::uint64_t position,
    std::uint64_t max_bytes = kMaxPageBytes);

}  // namespace fg
