/*
 * Reads ZIP archives through libzip opened read-only. Opening first tries the file directly, so an
 * unreadable file reports the system's own error, and then hands it to libzip. Listing keeps every
 * entry that is neither a folder nor a Unix symbolic link, under its name in guessed encoding.
 * Reading looks an entry up by that listed name, checks its declared size against the cap, and
 * then streams it while counting the bytes actually decompressed. Each call opens and discards its
 * own archive handle.
 */
#include "manga/zip_archive.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace fg {
namespace {

// zip_discard frees the handle without writing anything back to the archive.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Turns a bare libzip error code, one that has no archive attached, into libzip's text for it.
std::string zip_code_text(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// The operating system's text wins for a file that cannot be opened at all;
// libzip's own wording covers everything after that.
std::expected<ZipPtr, std::string> open_zip(const std::filesystem::path& path) {
    // When special_file_text returns a text for this path, that text is the error.
    if (auto special = special_file_text(path)) return std::unexpected(*special);
    // This probe open exists only to get the system's error; it is closed at once, and libzip
    // opens the path again itself.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
    ::close(fd);
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) return std::unexpected(zip_code_text(code));
    return ZipPtr(z);
}

bool is_directory_name(std::string_view raw) {
    // The raw stored name is tested, so both "/" and "\" endings count as folders.
    return !raw.empty() && (raw.back() == '/' || raw.back() == '\\');
}

// On Unix the upper 16 bits of the external attributes hold the file mode; if the attributes
// cannot be read, the entry is treated as not a link.
bool is_symlink_entry(zip_t* z, zip_uint64_t i) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attr) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

// The direct lookup runs first; the scan then matches names decoded as zip_file_names decodes
// them, so any listed name can be read back.
std::expected<zip_uint64_t, std::string> locate(zip_t* z, std::string_view name) {
    std::string key(name);
    zip_int64_t idx = zip_name_locate(z, key.c_str(), 0);
    if (idx >= 0) return static_cast<zip_uint64_t>(idx);
    // Same decoding as the listing; names that cannot be decoded are passed over.
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* listed = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (listed && name == listed) return static_cast<zip_uint64_t>(i);
    }
    return std::unexpected(zip_code_text(ZIP_ER_NOENT));
}

}  // namespace

std::expected<std::vector<std::string>, std::string> zip_file_names(
    const std::filesystem::path& archive) {
    auto z = open_zip(archive);
    if (!z) return std::unexpected(z.error());
    zip_t* za = z->get();
    std::vector<std::string> names;
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t s = 0; s < n; ++s) {
        auto i = static_cast<zip_uint64_t>(s);
        const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
        if (!raw) return std::unexpected(std::string(zip_strerror(za)));
        // Folder and link checks use the raw name and attributes; only the entries that pass are
        // decoded and kept.
        if (is_directory_name(raw) || is_symlink_entry(za, i)) continue;
        const char* name = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
        if (!name) return std::unexpected(std::string(zip_strerror(za)));
        names.emplace_back(name);
    }
    return names;
}

std::expected<std::vector<std::uint8_t>, std::string> read_zip_entry(
    const std::filesystem::path& archive, std::string_view name, std::uint64_t max_bytes) {
    auto z = open_zip(archive);
    if (!z) return std::unexpected(z.error());
    zip_t* za = z->get();
    auto idx = locate(za, name);
    if (!idx) return std::unexpected(idx.error());

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, *idx, 0, &st) != 0) return std::unexpected(std::string(zip_strerror(za)));
    // A declared size over the cap is refused before anything is decompressed.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > max_bytes)
        return std::unexpected(page_too_large_text(st.size, max_bytes));

    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(za, *idx, 0), zip_fclose);
    if (!file) return std::unexpected(std::string(zip_strerror(za)));

    std::vector<std::uint8_t> data;
    if (st.valid & ZIP_STAT_SIZE) data.reserve(st.size);
    std::uint8_t chunk[64 * 1024];
    // Read to the end even past the declared size: libzip checks the CRC at
    // the end, and a lying size must not slip past the cap.
    for (;;) {
        zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        if (got < 0) return std::unexpected(std::string(zip_file_strerror(file.get())));
        if (got == 0) break;
        // The cap is checked against the running total of decompressed bytes, so an entry that
        // declares a small size but yields more is still refused.
        if (data.size() + static_cast<std::uint64_t>(got) > max_bytes)
            return std::unexpected(page_too_large_text(data.size() + got, max_bytes));
        data.insert(data.end(), chunk, chunk + got);
    }
    // The file is released so the unique_ptr does not close it a second time; errors found only at
    // the end of the data arrive here as a return code.
    int code = zip_fclose(file.release());
    if (code != 0) return std::unexpected(zip_code_text(code));
    return data;
}

}  // namespace fg
