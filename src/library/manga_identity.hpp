#pragma once
// The id and the title a manga gets from its source path.

#include <filesystem>
#include <string>

namespace fg {

// SipHash-1-3 (zero keys) of the path's display text followed by one 0xFF
// byte, as 16 zero-padded lower-case hex digits.
std::string manga_id(const std::filesystem::path& source_path);

// The stem of the final component; "Untitled" when there is no name or the
// stem is not valid UTF-8.
std::string manga_title(const std::filesystem::path& source_path);

}  // namespace fg
