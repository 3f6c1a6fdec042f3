/*
 * Picks the ZIP or RAR reader for an archive by its leading bytes. read_head opens the file
 * without blocking, reads at most 8 bytes and retries interrupted reads. detect_archive_format
 * compares those bytes with the RAR signatures first, then the ZIP ones. Only when nothing matches
 * does it fall back to the file's extension, with ZIP as the default.
 */
#include "manga/page_source_detect.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/path_text.hpp"

namespace fg {
namespace {

// Up to 8 leading bytes; a read error ends the reading with what was read.
std::size_t read_head(const std::filesystem::path& path, unsigned char (&buf)[8], bool& opened) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not block
    opened = fd >= 0;
    if (!opened) return 0;
    std::size_t got = 0;
    while (got < sizeof buf) {
        ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR) continue;
        // A read of zero bytes or an error stops with the bytes gathered so far.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got;
}

bool starts(const unsigned char* b, std::size_t n, const char* sig, std::size_t len) {
    return n >= len && std::memcmp(b, sig, len) == 0;
}

}  // namespace

ArchiveFormat detect_archive_format(const std::filesystem::path& path) {
    unsigned char b[8] = {};
    bool opened = false;
    std::size_t n = read_head(path, b, opened);
    if (n == 8 && std::memcmp(b, "Rar!\x1A\x07\x01\x00", 8) == 0) return ArchiveFormat::Rar;
    if (starts(b, n, "Rar!\x1A\x07\x00", 7)) return ArchiveFormat::Rar;
    if (starts(b, n, "RE~^", 4)) return ArchiveFormat::Rar;
    if (starts(b, n, "PK\x03\x04", 4) || starts(b, n, "PK\x05\x06", 4) || starts(b, n, "PK\x07\x08", 4))
        return ArchiveFormat::Zip;
    if (starts(b, n, "PK00PK", 6)) return ArchiveFormat::Zip;
    // A file that could not be opened, or is shorter than every signature, is still given a format
    // here.
    return is_rar_extension(path) ? ArchiveFormat::Rar : ArchiveFormat::Zip;
}

}  // namespace fg
