/*
 * Reads a RAR 5 archive's headers straight from the file to recover each file header's name,
 * directory flag and redirection record. Each header is a CRC, a size vint and a body.
 * read_rar5_file_headers checks the CRC over size and body, parses the body with a bounds-checked
 * Cursor, passes file headers to parse_file_fields and parse_extra, and seeks past any data area.
 * Other header types are passed over, and an end header or the end of the file stops the walk.
 * Encrypted headers or any inconsistency fail the whole call.
 */
#include "manga/rar_v5_headers.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace fg {
namespace {

constexpr unsigned char kSignature[8] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
// A larger declared size is treated as damage, which also caps the one buffer allocated per
// header.
constexpr std::uint64_t kMaxHeaderSize = 2 * 1024 * 1024;  // the format's own limit

enum : std::uint64_t { kMain = 1, kFile = 2, kService = 3, kEncryption = 4, kEnd = 5 };
enum : std::uint64_t { kHasExtra = 0x1, kHasData = 0x2 };
enum : std::uint64_t { kFileDirectory = 0x1, kFileTime = 0x2, kFileCrc = 0x4 };
constexpr std::uint64_t kRecordRedirection = 0x05;

std::uint32_t crc32(const unsigned char* p, std::size_t n) {
    // The lookup table is built once, on first use, by a lambda run in the static initialiser.
    static const auto table = [] {
        struct T { std::uint32_t v[256]; } t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.v[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    // One table lookup per byte, starting from all ones and inverting at the end.
    for (std::size_t i = 0; i < n; ++i) crc = table.v[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Bounded cursor over one header's bytes.
struct Cursor {
    std::string_view bytes;
    std::size_t pos = 0;

    // Seven bits per byte, lowest first, with the top bit meaning more bytes follow: 0x85 0x01
    // gives 5 | 1 << 7 = 133. Running out of bytes, or ten bytes all with the top bit set, yields
    // nullopt.
    std::optional<std::uint64_t> vint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= bytes.size()) return std::nullopt;
            auto b = static_cast<unsigned char>(bytes[pos++]);
            v |= std::uint64_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) return v;
        }
        return std::nullopt;
    }
    bool skip(std::uint64_t n) {
        // n is compared against the remaining length so that pos + n cannot overflow, and pos
        // never passes the end.
        if (n > bytes.size() - pos) return false;
        pos += static_cast<std::size_t>(n);
        return true;
    }
    std::optional<std::string> take(std::uint64_t n) {
        if (n > bytes.size() - pos) return std::nullopt;
        // take uses the same bound as skip; the bytes are copied out of the header buffer.
        std::string s(bytes.substr(pos, static_cast<std::size_t>(n)));
        pos += static_cast<std::size_t>(n);
        return s;
    }
};

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::unexpected<std::string> damaged() { return std::unexpected(std::string("damaged RAR 5 header")); }

bool read_exact(std::FILE* f, void* out, std::size_t n) { return std::fread(out, 1, n, f) == n; }

// Reads the header size vint straight from the file, keeping its bytes for the CRC.
std::optional<std::uint64_t> read_size_vint(std::FILE* f, std::string& raw) {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        int c = std::fgetc(f);
        if (c == EOF) return std::nullopt;
        // The raw bytes are kept because the stored CRC covers the size field as well as the body.
        raw.push_back(static_cast<char>(c));
        v |= std::uint64_t{static_cast<unsigned>(c) & 0x7Fu} << shift;
        if (!(c & 0x80)) return v;
    }
    return std::nullopt;
}

// Extra area records of a file header; only the redirection record matters.
bool parse_extra(std::string_view extra, Rar5FileHeader& out) {
    Cursor c{extra};
    while (c.pos < extra.size()) {
        auto size = c.vint();
        // Each record is a size vint followed by that many bytes; a size that reaches past the
        // extra area fails the whole header.
        if (!size || *size > extra.size() - c.pos) return false;
        // Each record gets its own cursor, so reading its fields cannot run into the next record.
        Cursor rec{extra.substr(c.pos, static_cast<std::size_t>(*size))};
        c.pos += static_cast<std::size_t>(*size);
        auto type = rec.vint();
        if (!type) return false;
        // Records other than redirection are skipped whole.
        if (*type != kRecordRedirection) continue;
        auto kind = rec.vint();
        auto flags = rec.vint();
        // Kind, flags, name length and name are read in that order; a failure at any step leaves
        // target empty and fails the parse. If several redirection records appear, the last one
        // wins.
        auto len = kind && flags ? rec.vint() : std::nullopt;
        auto target = len ? rec.take(*len) : std::nullopt;
        if (!target) return false;
        out.redirection = *kind;
        out.target = std::move(*target);
    }
    return true;
}

std::optional<Rar5FileHeader> parse_file_fields(Cursor& c, std::string_view extra) {
    Rar5FileHeader h;
    auto file_flags = c.vint();
    // The unpacked size and attributes are read only to move past them; their values are not used.
    if (!file_flags || !c.vint() /*unpacked size*/ || !c.vint() /*attributes*/) return std::nullopt;
    // The time and CRC fields are four bytes each and present only when their flag bits are set.
    if ((*file_flags & kFileTime) && !c.skip(4)) return std::nullopt;
    if ((*file_flags & kFileCrc) && !c.skip(4)) return std::nullopt;
    if (!c.vint() /*compression*/ || !c.vint() /*host*/) return std::nullopt;
    auto len = c.vint();
    auto name = len ? c.take(*len) : std::nullopt;
    if (!name) return std::nullopt;
    h.name = std::move(*name);
    h.directory = (*file_flags & kFileDirectory) != 0;
    // The extra area is parsed from its own view rather than from c, because it sits at the end of
    // the header body.
    if (!parse_extra(extra, h)) return std::nullopt;
    return h;
}

}  // namespace

std::expected<std::vector<Rar5FileHeader>, std::string> read_rar5_file_headers(
    const std::filesystem::path& archive) {
    File f(std::fopen(archive.c_str(), "rb"), std::fclose);
    if (!f) return std::unexpected(std::string(std::strerror(errno)));
    unsigned char sig[8];
    if (!read_exact(f.get(), sig, 8) || std::memcmp(sig, kSignature, 8) != 0)
        return std::unexpected(std::string("not a RAR 5 archive"));

    std::vector<Rar5FileHeader> headers;
    for (;;) {
        unsigned char crc_bytes[4];
        // A file that ends where a header would start is accepted with the headers read so far.
        if (!read_exact(f.get(), crc_bytes, 4)) break;  // end of file without end header
        std::string raw;
        auto size = read_size_vint(f.get(), raw);
        // A size of 0 or above the limit is damage; the body is then read into raw after the size
        // bytes.
        if (!size || *size == 0 || *size > kMaxHeaderSize) return damaged();
        std::size_t size_len = raw.size();
        raw.resize(size_len + static_cast<std::size_t>(*size));
        if (!read_exact(f.get(), raw.data() + size_len, static_cast<std::size_t>(*size))) return damaged();
        // The stored CRC is little-endian: bytes 78 56 34 12 give 0x12345678.
        std::uint32_t stored = crc_bytes[0] | crc_bytes[1] << 8 | crc_bytes[2] << 16 |
                               static_cast<std::uint32_t>(crc_bytes[3]) << 24;
        if (crc32(reinterpret_cast<const unsigned char*>(raw.data()), raw.size()) != stored)
            return damaged();

        // Parsing starts after the size field, at the header type.
        Cursor c{std::string_view(raw).substr(size_len)};
        auto type = c.vint();
        auto flags = type ? c.vint() : std::nullopt;
        if (!flags) return damaged();
        std::uint64_t extra_size = 0, data_size = 0;
        if (*flags & kHasExtra) {
            auto v = c.vint();
            if (!v) return damaged();
            extra_size = *v;
        }
        if (*flags & kHasData) {
            auto v = c.vint();
            if (!v) return damaged();
            data_size = *v;
        }
        // The extra area is the last extra_size bytes of the body, so it must fit in what remains
        // after the fields already read.
        if (extra_size > c.bytes.size() - c.pos) return damaged();
        std::string_view extra = c.bytes.substr(c.bytes.size() - static_cast<std::size_t>(extra_size));

        // Encrypted headers cannot be read here, so the whole call fails rather than return a
        // partial list.
        if (*type == kEncryption) return std::unexpected(std::string("encrypted RAR 5 headers"));
        if (*type == kEnd) break;
        // Only file headers are collected; other types are passed over, though any data area they
        // declare is still skipped.
        if (*type == kFile) {
            auto h = parse_file_fields(c, extra);
            if (!h) return damaged();
            headers.push_back(std::move(*h));
        }
        // A data size above INT64_MAX is treated as damage; otherwise the file position moves past
        // the data to the next header.
        if (data_size > static_cast<std::uint64_t>(INT64_MAX) ||
            fseeko(f.get(), static_cast<off_t>(data_size), SEEK_CUR) != 0)
            return damaged();
    }
    return headers;
}

}  // namespace fg
