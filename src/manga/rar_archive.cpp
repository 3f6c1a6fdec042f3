/*
 * Lists and reads RAR archive members through libarchive; each call opens the archive afresh and
 * walks the headers from the start. open_rar rejects special files and the RAR 1.4 signature
 * before libarchive sees them. list_rar_members builds the full member list and, for RAR 5,
 * overlays redirection data from read_rar5_file_headers when both readings agree. read_rar_member
 * counts headers the same way, so a member's index in the list is its position here, then streams
 * its data under a byte limit.
 */
#include "manga/rar_archive.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "manga/rar_v5_headers.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace {

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

enum class Signature { Other, Rar14, Rar5 };

// A file that cannot be opened or is short counts as Other, leaving the error to libarchive.
Signature read_signature(const std::filesystem::path& path) {
    unsigned char b[8] = {};
    std::size_t n = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        n = std::fread(b, 1, sizeof b, f);
        std::fclose(f);
    }
    if (n == 8 && std::memcmp(b, "Rar!\x1A\x07\x01\x00", 8) == 0) return Signature::Rar5;
    // The RAR 1.4 check needs only four bytes, while RAR 5 needs all eight.
    if (n >= 4 && std::memcmp(b, "RE~^", 4) == 0) return Signature::Rar14;
    return Signature::Other;
}

std::string reader_text(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unknown RAR reader error";
}

std::expected<ArchivePtr, std::string> open_rar(const std::filesystem::path& path) {
    // When special_file_text returns a text, that text becomes the error and the file is not
    // opened.
    if (auto special = special_file_text(path)) return std::unexpected(*special);
    if (read_signature(path) == Signature::Rar14)
        return std::unexpected(std::string("RAR 1.4 archives are not supported"));
    ArchivePtr a(archive_read_new());
    if (!a) return std::unexpected(std::string("out of memory"));
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    // 64 KiB is the block size libarchive reads this file with.
    if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
        std::string text = reader_text(a.get());
        int err = archive_errno(a.get());
        // libarchive names the file but not the cause of a file-system failure.
        if (err > 0 && err != EILSEQ && err != EINVAL && text.find(std::strerror(err)) == std::string::npos)
            text += std::string(": ") + std::strerror(err);
        return std::unexpected(text);
    }
    return a;
}

// ARCHIVE_OK or ARCHIVE_WARN (a name that could not be converted, say) give a
// member; anything but the end is an error, so that no partial list is used.
enum class Step { Member, End, Error };

Step next_member(archive* a, archive_entry** e) {
    int r = archive_read_next_header(a, e);
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return Step::Member;
    return r == ARCHIVE_EOF ? Step::End : Step::Error;
}

std::string entry_name(archive_entry* e) {
    // The UTF-8 name is preferred and the raw name is the fallback; a member with neither gets an
    // empty name.
    if (const char* u = archive_entry_pathname_utf8(e)) return u;
    if (const char* m = archive_entry_pathname(e)) return m;
    return {};
}

// libarchive reports a RAR 5 file copy as a plain file without its target:
// take the redirections from our own reading of the headers, provided the
// two agree member for member.
void add_rar5_redirections(const std::filesystem::path& path, std::vector<RarMember>& members) {
    auto headers = read_rar5_file_headers(path);
    // All-or-nothing: a failed header read, a differing count or any differing name leaves the
    // members as libarchive gave them.
    if (!headers || headers->size() != members.size()) return;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (utf8_lossy((*headers)[i].name) != utf8_lossy(members[i].name)) return;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto& h = (*headers)[i];
        // A redirection of 0 means the header had no redirection record. Any other kind marks a
        // link, but only a file copy records its target.
        if (h.redirection == 0) continue;
        members[i].link = true;
        if (h.redirection == static_cast<std::uint64_t>(Rar5Redirection::FileCopy))
            members[i].copy_target = h.target;
    }
}

}  // namespace

std::expected<std::vector<RarMember>, std::string> list_rar_members(
    const std::filesystem::path& archive_path) {
    auto a = open_rar(archive_path);
    if (!a) return std::unexpected(a.error());
    std::vector<RarMember> members;
    archive_entry* e = nullptr;
    for (;;) {
        Step s = next_member(a->get(), &e);
        if (s == Step::End) break;
        // A failed header ends the call with an error and discards the members collected so far.
        if (s == Step::Error) return std::unexpected(reader_text(a->get()));
        RarMember m;
        m.name = entry_name(e);
        auto type = archive_entry_filetype(e);
        m.directory = type == AE_IFDIR;
        // A hard-link or symbolic-link target marks an entry as a link even when its file type is
        // regular.
        m.link = type == AE_IFLNK || archive_entry_hardlink(e) || archive_entry_symlink(e);
        members.push_back(std::move(m));
    }
    // The signature is read again after listing, and only RAR 5 archives get the extra header
    // pass.
    if (read_signature(archive_path) == Signature::Rar5) add_rar5_redirections(archive_path, members);
    return members;
}

std::expected<std::vector<std::uint8_t>, std::string> read_rar_member(
    const std::filesystem::path& archive_path, std::uint64_t position, std::uint64_t max_bytes) {
    auto a = open_rar(archive_path);
    if (!a) return std::unexpected(a.error());
    archive_entry* e = nullptr;
    // Positions count every header libarchive returns, directories and links included, starting at
    // 0.
    for (std::uint64_t i = 0;; ++i) {
        Step s = next_member(a->get(), &e);
        if (s == Step::End) return std::unexpected(std::string("RAR entry not found"));
        if (s == Step::Error) return std::unexpected(reader_text(a->get()));
        if (i == position) break;
    }
    // When the header declares a size, an oversized member is refused before any data is read;
    // otherwise the limit is enforced chunk by chunk below.
    if (archive_entry_size_is_set(e) && static_cast<std::uint64_t>(archive_entry_size(e)) > max_bytes)
        return std::unexpected(page_too_large_text(archive_entry_size(e), max_bytes));

    std::vector<std::uint8_t> data;
    if (archive_entry_size_is_set(e) && archive_entry_size(e) > 0)
        data.reserve(static_cast<std::size_t>(archive_entry_size(e)));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        la_ssize_t got = archive_read_data(a->get(), chunk, sizeof chunk);
        if (got < 0) return std::unexpected(reader_text(a->get()));
        if (got == 0) break;
        // The check runs before appending, so data never grows past max_bytes. With a limit of 100
        // and 90 bytes held, a 20-byte chunk is refused and 110 is reported.
        if (data.size() + static_cast<std::uint64_t>(got) > max_bytes)
            return std::unexpected(page_too_large_text(data.size() + got, max_bytes));
        data.insert(data.end(), chunk, chunk + got);
    }
    return data;
}

}  // namespace fg
