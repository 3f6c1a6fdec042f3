#pragma once
// One HTTPS download into a file, streamed through a temporary ".part" file.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace fg {

struct DownloadOptions {
    // Certificates to trust instead of the system's store.
    std::optional<std::filesystem::path> ca_file;
    std::chrono::seconds connect_timeout{30};
    // A transfer that moves no byte for this long is given up.
    std::chrono::seconds stall_timeout{60};
};

// GETs `url` over HTTPS only (redirects too), verifying the server, and
// streams the body into the destination with its extension replaced by
// "part", which then takes the destination's name. A failed transfer leaves
// the temporary file. Errors: the HTTPS client's text ("http status: 404" for
// an error status) or the system's.
std::expected<void, std::string> download_file(const std::string& url,
                                               const std::filesystem::path& destination,
                                               const DownloadOptions& options = {});

}  // namespace fg
