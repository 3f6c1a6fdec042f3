/*
 * Loads the recogniser's vocabulary and turns token ids back into text. read_vocab reads the whole
 * file with POSIX calls, rejects text that is not UTF-8, and splits it with parse_vocab so that a
 * line's index is its token id. decode_tokens joins token pieces, dropping marker tokens and the
 * "##" prefix. trim_unicode_space then strips white space from both ends, walking whole UTF-8
 * scalar values.
 */
#include "ocr/vocab.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "support/utf8.hpp"

namespace fg {

std::vector<std::string> parse_vocab(std::string_view text) {
    std::vector<std::string> tokens;
    // The loop stops once the rest is empty, so a final line break adds no token. Empty lines in
    // the middle still give empty tokens, which keeps later ids aligned. "a\r\nb\n" gives
    // ["a","b"], while "a\n\nb" gives ["a","","b"].
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        tokens.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return tokens;
}

std::expected<std::vector<std::string>, std::string> read_vocab(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(std::generic_category().message(errno));
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is taken before close, which could change errno.
            std::string error = std::generic_category().message(errno);
            ::close(fd);
            return std::unexpected(error);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!is_valid_utf8(text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return parse_vocab(text);
}

namespace {

bool is_skipped(std::string_view token) {
    if (token.empty()) return true;
    // Tokens that both start with '[' and end with ']' are dropped, along with empty ones.
    if (token.front() == '[' && token.back() == ']') return true;
    return token.starts_with("<unused");
}

bool is_unicode_space(char32_t c) {
    // Includes tab through carriage return, space, U+0085, no-break space, U+1680, U+2000 to
    // U+200A, the line and paragraph separators, U+202F, U+205F and the ideographic space;
    // zero-width space U+200B is not included.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

std::string decode_tokens(std::span<const std::int64_t> ids, std::span<const std::string> vocab) {
    std::string text;
    for (std::int64_t id : ids) {
        // Negative or out-of-range ids are skipped silently rather than reported.
        if (id < 0 || static_cast<std::uint64_t>(id) >= vocab.size()) continue;
        std::string_view token = vocab[static_cast<std::size_t>(id)];
        if (is_skipped(token)) continue;
        // Tokens are joined with no separator whether or not they had the prefix.
        if (token.starts_with("##")) token.remove_prefix(2);
        text += token;
    }
    return text;
}

std::string trim_unicode_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_unicode_space(utf8_next(text, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last scalar value.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        // The back-scan only trims when the last character decodes cleanly and ends exactly at
        // end; a broken tail stops trimming. For example, a text ending in U+3000 (E3 80 80) steps
        // back over two continuation bytes, decodes 0x3000 with probe == end, and moves end back 3
        // bytes.
        std::size_t probe = start;
        char32_t c = utf8_next(text, probe);
        if (probe != end || !is_unicode_space(c)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

}  // namespace fg
