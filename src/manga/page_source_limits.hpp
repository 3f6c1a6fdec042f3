#pragma once
// Largest page (file, ZIP entry or RAR member) read into memory whole.

#include <cstdint>
#include <string>

namespace fg {

inline constexpr std::uint64_t kMaxPageBytes = std::uint64_t{1} << 30;  // 1 GiB

// "page is too large to read: N bytes (limit M bytes)"
std::string page_too_large_text(std::uint64_t size, std::uint64_t limit);

}  // namespace fg
