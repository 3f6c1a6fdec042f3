/*
 * Builds the error texts for pages over the size limit and for paths that are not regular files.
 */
#include "manga/page_source_limits.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace fg {

std::string page_too_large_text(std::uint64_t size, std::uint64_t limit) {
    return "page is too large to read: " + std::to_string(size) + " bytes (limit " +
           std::to_string(limit) + " bytes)";
}

std::optional<std::string> special_file_text(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    // A directory gets the system's EISDIR text, the same text read_capped_file reports for one.
    if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
    return std::string("not a regular file");
}

}  // namespace fg
