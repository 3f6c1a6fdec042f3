/*
 * Builds the text a throwing blocking job answers with. panic_text adds the task number from the
 * shared counter. When the thrown value is text, it appends it through quoted_text, which decodes
 * UTF-8 one code point at a time and escapes quotes, backslashes and control characters.
 */
#include "ui/runtime/panic.hpp"

#include <atomic>
#include <optional>

#include "support/utf8.hpp"

namespace ui {
namespace {

// Decodes one code point at text[i], advancing i; invalid sequences give
// U+FFFD and advance by one byte.
char32_t decode(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return ++i, b0;
  // The lead byte sets the length. Continuation bytes, 0xC0, 0xC1 and bytes above 0xF4 get 0, so
  // two-byte overlongs and leads past U+10FFFF fail here.
  int len = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 && b0 < 0xF0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > text.size()) return ++i, U'\uFFFD';
  // 0x7F >> len keeps the lead's payload bits: é is C3 A9, so 0xC3 & 0x1F = 0x03, then (0x03 << 6)
  // | 0x29 = U+00E9.
  char32_t c = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return ++i, U'\uFFFD';
    c = (c << 6) | (b & 0x3F);
  }
  const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return ++i, U'\uFFFD';
  i += len;
  return c;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::optional<std::string> thrown_text(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    // A null C string gives no message, as do thrown values of any other type.
    return s ? std::optional<std::string>(s) : std::nullopt;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

std::string quoted_text(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = decode(text, i);
    switch (c) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    if (!is_control(c)) {
      fg::utf8_append(out, c);
      continue;
    }
    out += "\\u{";
    if (c >= 0x10) out += hex[c >> 4];
    out += hex[c & 0xF];
    out += '}';
  }
  out += '"';
  return out;
}

std::uint64_t next_task_number() {
  static std::atomic<std::uint64_t> counter{1};
  // Relaxed order is enough because only distinct numbers matter; fetch_add returns the old value,
  // so the first caller gets 1.
  return counter.fetch_add(1, std::memory_order_relaxed);
}

std::string panic_text(std::uint64_t number, std::exception_ptr thrown) {
  std::string out = "task " + std::to_string(number) + " panicked";
  if (auto text = thrown_text(thrown)) out += " with message " + quoted_text(*text);
  return out;
}

}  // namespace ui
