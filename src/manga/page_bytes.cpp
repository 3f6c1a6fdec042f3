/*
 * Reads a page's source bytes into memory. read_page_bytes dispatches on the location variant.
 * Files and PDF pages both go through read_capped_file, while ZIP entries are read by name and RAR
 * members by position through their archive readers. read_capped_file opens without blocking and
 * refuses directories and other non-regular files. It reads until end of file instead of trusting
 * the reported size, and never holds more than max_bytes.
 */
#include "manga/page_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "manga/rar_archive.hpp"
#include "manga/zip_archive.hpp"

namespace fg {
namespace {

// Builds the text from errno, so it must be called before anything else can change errno.
std::unexpected<std::string> os_error() { return std::unexpected(std::string(std::strerror(errno))); }

// Closes the descriptor on every return path of read_capped_file.
struct Fd {
    int fd;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

}  // namespace

std::expected<PageBytes, std::string> read_capped_file(const std::filesystem::path& path,
                                                       std::uint64_t max_bytes) {
    // Non-blocking so that a named pipe cannot hold the open; regular files
    // read the same either way.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (f.fd < 0) return os_error();
    struct stat st;
    if (::fstat(f.fd, &st) != 0) return os_error();
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return os_error();
    }
    if (!S_ISREG(st.st_mode)) return std::unexpected(std::string("not a regular file"));
    // A reported size of 0 skips this check, and the read then starts with a 64 KiB buffer.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > max_bytes)
        return std::unexpected(page_too_large_text(st.st_size, max_bytes));
    PageBytes data;
    // Read to the end rather than trusting the size: the file may grow.
    data.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 64 * 1024);
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            // Example: max_bytes 100 and a stat size of 60. A full buffer grows to min(100, 121) =
            // 100. Once 100 bytes are read, a one-byte read decides the result: end of file keeps
            // the data, and any further byte is reported as max_bytes + 1.
            if (data.size() >= max_bytes) {
                // Full at the cap: one more byte decides.
                char extra;
                ssize_t n;
                do n = ::read(f.fd, &extra, 1); while (n < 0 && errno == EINTR);
                if (n < 0) return os_error();
                if (n > 0) return std::unexpected(page_too_large_text(max_bytes + 1, max_bytes));
                break;
            }
            data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(max_bytes, data.size() * 2 + 1)));
        }
        ssize_t n = ::read(f.fd, data.data() + got, data.size() - got);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return os_error();
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Trims the buffer to the bytes actually read, so a file that shrank after fstat comes back
    // shorter.
    data.resize(got);
    return data;
}

std::expected<PageBytes, std::string> read_page_bytes(const PageLocation& location) {
    struct Visit {
        std::expected<PageBytes, std::string> operator()(const page_location::File& f) const {
            return read_capped_file(f.path);
        }
        std::expected<PageBytes, std::string> operator()(const page_location::ZipEntry& z) const {
            return read_zip_entry(z.archive, z.name);
        }
        std::expected<PageBytes, std::string> operator()(const page_location::RarEntry& r) const {
            return read_rar_member(r.archive, r.position);
        }
        std::expected<PageBytes, std::string> operator()(const page_location::PdfPage& p) const {
            // A PDF page yields the whole PDF file; the page number is not used here.
            return read_capped_file(p.path);
        }
    };
    return std::visit(Visit{}, location);
}

}  // namespace fg
