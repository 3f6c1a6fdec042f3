/*
 * Downloads one HTTPS URL with libcurl into a ".part" file beside the destination, then renames
 * that file into place once the body is complete and synced. A Sink, passed to libcurl's write
 * callback, opens the file on the first body bytes and keeps the system's text for a failed open
 * or write. When the transfer fails, that text is reported before libcurl's own, so a disk error
 * is not hidden behind the aborted-transfer message.
 */
#include "ocr/download.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace fg {

namespace {

std::string system_text(int error) { return std::generic_category().message(error); }

// The temporary file, made when the first bytes of the body arrive so that a
// refused request leaves nothing behind.
struct Sink {
    std::filesystem::path path;
    int fd = -1;
    std::string error;  // the system's text of a failed create or write

    ~Sink() {
        if (fd >= 0) ::close(fd);
    }

    bool open() {
        if (fd >= 0) return true;
        // O_TRUNC overwrites a ".part" left by an earlier failed attempt; mode 0666 is further
        // reduced by the process umask.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) error = system_text(errno);
        return fd >= 0;
    }

    bool write(const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            // A write interrupted by a signal is retried, and a short write advances through the
            // rest.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = system_text(errno);
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    // Returning fewer bytes than were handed over makes libcurl stop the transfer with a write
    // error.
    if (!sink->open() || !sink->write(data, bytes)) return 0;  // aborts the transfer
    return bytes;
}

void init_curl_once() {
    static std::once_flag once;
    // call_once makes concurrent first downloads run the global setup exactly once per process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyHandle {
    CURL* curl = curl_easy_init();
    ~EasyHandle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

}  // namespace

std::expected<void, std::string> download_file(const std::string& url,
                                               const std::filesystem::path& destination,
                                               const DownloadOptions& options) {
    init_curl_once();
    EasyHandle easy;
    if (!easy.curl) return std::unexpected(std::string("could not set up the HTTPS client"));
    CURL* c = easy.curl;
    // For example, models/vocab.txt downloads into models/vocab.part.
    Sink sink{std::filesystem::path(destination).replace_extension("part")};
    char error_buffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // An HTTP status of 400 or above ends the transfer as CURLE_HTTP_RETURNED_ERROR, which is
    // turned into "http status: N" below.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options.ca_file) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file->c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connect_timeout.count()));
    // Together with LOW_SPEED_TIME, a rate under 1 byte per second for stall_timeout seconds
    // aborts the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stall_timeout.count()));
    // Keeps libcurl from using signals for its timeouts, which matters when downloads run off the
    // main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 8192L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "farrowglint");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_buffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        if (!sink.error.empty()) return std::unexpected(sink.error);
        if (result == CURLE_HTTP_RETURNED_ERROR) {
            long status = 0;
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
            return std::unexpected("http status: " + std::to_string(status));
        }
        return std::unexpected(std::string(error_buffer[0] ? error_buffer : curl_easy_strerror(result)));
    }
    // With an empty body the callback never ran, so the file is created here and the destination
    // still appears.
    if (!sink.open()) return std::unexpected(sink.error);  // an empty body
    // Synced before the rename so the renamed file's contents are on disk.
    if (::fsync(sink.fd) != 0) return std::unexpected(system_text(errno));
    if (std::rename(sink.path.c_str(), destination.c_str()) != 0) return std::unexpected(system_text(errno));
    return {};
}

}  // namespace fg
