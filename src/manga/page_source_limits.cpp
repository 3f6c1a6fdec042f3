#include "manga/page_source_limits.hpp"

namespace fg {

std::string page_too_large_text(std::uint64_t size, std::uint64_t limit) {
    return "page is too large to read: " + std::to_string(size) + " bytes (limit " +
           std::to_string(limit) + " bytes)";
}

}  // namespace fg
