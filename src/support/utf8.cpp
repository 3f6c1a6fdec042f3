/*
 * Decodes and re-encodes UTF-8, replacing ill-formed input with U+FFFD. utf8_next is the one
 * decoder. is_valid_utf8 walks the text with it and rejects any replacement that was not a literal
 * EF BF BD in the input. utf8_lossy returns valid input unchanged, or else re-encodes every
 * decoded value with utf8_append.
 */
#include "support/utf8.hpp"

namespace fg {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Valid range of the second byte for a given lead byte (Unicode table 3-7).
bool second_ok(unsigned char lead, unsigned char b) {
  // These lead bytes narrow the second byte: E0 and F0 rule out overlong forms, ED rules out
  // surrogates, and F4 rules out values above U+10FFFF.
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
  }
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t utf8_next(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t len = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    value = lead & 0x07;
  } else {
    // Leads C0, C1 and F5..FF, and any stray continuation byte, are one-byte errors.
    ++pos;
    return kReplacement;
  }
  std::size_t i = pos + 1;
  // Stops without consuming the first byte that does not fit, or at the end of input, so that byte
  // starts the next call. E2 82 41 gives U+FFFD for E2 82, then 'A'.
  for (std::size_t k = 1; k < len; ++k, ++i) {
    if (i >= s.size()) break;
    const auto b = static_cast<unsigned char>(s[i]);
    const bool ok = k == 1 ? second_ok(lead, b) : continuation(b);
    if (!ok) break;
    value = (value << 6) | (b & 0x3F);
  }
  const std::size_t used = i - pos;
  pos = i;
  // A sequence cut short by a bad byte or by the end of input still moves pos past the bytes it
  // did take.
  return used == len ? value : kReplacement;
}

bool is_valid_utf8(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    const char32_t c = utf8_next(s, pos);
    // A genuine U+FFFD in the text is three bytes long; a replacement is not
    // always, so check the bytes themselves.
    if (c == kReplacement && s.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

// For 0xE9 this yields C3 A9: 0xC0 | (0xE9 >> 6), then 0x80 | (0xE9 & 0x3F).
void utf8_append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf8_lossy(std::string_view s) {
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t pos = 0;
  while (pos < s.size()) utf8_append(out, utf8_next(s, pos));
  return out;
}

}  // namespace fg
