#pragma once
// The bytes of a page's source: an image file, a ZIP entry, a RAR member, or
// (for a PDF page) the whole PDF file. Each read is capped at kMaxPageBytes.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "manga/page.hpp"
#include "manga/page_source_limits.hpp"

namespace fg {

using PageBytes = std::vector<std::uint8_t>;

std::expected<PageBytes, std::string> read_page_bytes(const PageLocation& location);

// A whole file, refused beyond `max_bytes`; the operating system's text on
// failure. (Named apart from the support reader, which has no cap.)
std::expected<PageBytes, std::string> read_capped_file(const std::filesystem::path& path,
                                                       std::uint64_t max_bytes = kMaxPageBytes);

}  // namespace fg
