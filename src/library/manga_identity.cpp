/*
 * Derives a manga's id and title from its source path. The id hashes the path's display text, so
 * equal display text gives an equal id.
 */
#include "library/manga_identity.hpp"

#include "support/path_text.hpp"
#include "support/siphash.hpp"
#include "support/utf8.hpp"

namespace fg {

std::string manga_id(const std::filesystem::path& source_path) {
  std::string text = path_display(source_path);
  // The 0xFF byte goes after the text before hashing.
  text.push_back(static_cast<char>(0xFF));
  const std::uint64_t hash = siphash13(text);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(16, '0');
  // Writes nibbles from the least significant into the last position, so a hash of 0xAB gives
  // "00000000000000ab".
  for (int i = 0; i < 16; ++i) id[15 - i] = kHex[(hash >> (4 * i)) & 0xF];
  return id;
}

std::string manga_title(const std::filesystem::path& source_path) {
  const auto stem = path_file_stem(source_path);
  // A missing or non-UTF-8 stem gives "Untitled".
  if (!stem || !is_valid_utf8(*stem)) return "Untitled";
  return std::string(*stem);
}

}  // namespace fg
