#pragma once
// The recogniser's token vocabulary and the turning of token ids into text.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fg {

// One token per line; "\r\n" counts as "\n" and a final line break adds no
// empty token. The token id is the 0-based line number.
std::vector<std::string> parse_vocab(std::string_view text);

// Reads and splits "vocab.txt". Errors: the system's text, also for text that
// is not UTF-8.
std::expected<std::vector<std::string>, std::string> read_vocab(const std::filesystem::path& path);

// Joins the tokens of `ids` (without the start token), skipping ids outside
// the vocabulary, empty tokens, "[...]" markers and "<unused..." tokens; a
// "##" prefix is dropped. Not trimmed.
std::string decode_tokens(std::span<const std::int64_t> ids, std::span<const std::string> vocab);

// `text` without Unicode white space (ideographic space included) at either end.
std::string trim_unicode_space(std::string_view text);

}  // namespace fg
