#include "support/path_text.hpp"

#include <cstdint>
#include <limits>

#include "support/utf8.hpp"

namespace fg {
namespace {

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

char32_t fold_ascii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Reads a run of ASCII digits starting at pos, saturating at 2^64 - 1.
std::uint64_t read_number(std::string_view s, std::size_t& pos) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    const std::uint64_t digit = static_cast<std::uint64_t>(s[pos] - '0');
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    ++pos;
  }
  return value;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold_ascii(static_cast<unsigned char>(a[i])) != fold_ascii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool matches_any(std::string_view ext, std::initializer_list<std::string_view> set) {
  // Every listed extension is plain ASCII, so a byte-wise folded match can
  // only succeed on valid UTF-8.
  for (auto candidate : set)
    if (ascii_iequals(ext, candidate)) return true;
  return false;
}

std::filesystem::path join_components(std::span<const std::string_view> parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && !(i == 1 && parts[0] == "/")) text.push_back('/');
    text.append(parts[i]);
  }
  return std::filesystem::path(std::move(text));
}

}  // namespace

std::vector<std::string_view> path_components(const std::filesystem::path& p) {
  const std::string_view s = p.native();
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  if (!s.empty() && s[0] == '/') {
    out.push_back(s.substr(0, 1));
    pos = 1;
  }
  while (pos < s.size()) {
    std::size_t end = s.find('/', pos);
    if (end == std::string_view::npos) end = s.size();
    const std::string_view part = s.substr(pos, end - pos);
    const bool leading_dot = part == "." && out.empty();
    if (!part.empty() && (part != "." || leading_dot)) out.push_back(part);
    pos = end + 1;
  }
  return out;
}

std::optional<std::string_view> path_file_name(const std::filesystem::path& p) {
  const auto parts = path_components(p);
  if (parts.empty()) return std::nullopt;
  const std::string_view last = parts.back();
  if (last == "/" || last == "." || last == "..") return std::nullopt;
  return last;
}

std::string_view name_stem(std::string_view name) {
  if (name == "..") return name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::optional<std::string_view> name_extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<std::string_view> path_file_stem(const std::filesystem::path& p) {
  const auto name = path_file_name(p);
  if (!name) return std::nullopt;
  return name_stem(*name);
}

std::optional<std::string_view> path_extension(const std::filesystem::path& p) {
  const auto name = path_file_name(p);
  if (!name) return std::nullopt;
  return name_extension(*name);
}

std::optional<std::filesystem::path> path_parent(const std::filesystem::path& p) {
  const auto parts = path_components(p);
  if (parts.empty() || (parts.size() == 1 && parts[0] == "/")) return std::nullopt;
  return join_components(std::span(parts).first(parts.size() - 1));
}

bool path_starts_with(const std::filesystem::path& p, const std::filesystem::path& prefix) {
  const auto a = path_components(p);
  const auto b = path_components(prefix);
  if (b.size() > a.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

std::string path_display(const std::filesystem::path& p) { return utf8_lossy(p.native()); }

std::strong_ordering natural_cmp(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (true) {
    if (i >= a.size() || j >= b.size()) {
      if (i >= a.size() && j >= b.size()) return std::strong_ordering::equal;
      return i >= a.size() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    std::size_t ni = i;
    std::size_t nj = j;
    const char32_t ca = utf8_next(a, ni);
    const char32_t cb = utf8_next(b, nj);
    if (is_digit(ca) && is_digit(cb)) {
      const std::uint64_t va = read_number(a, i);
      const std::uint64_t vb = read_number(b, j);
      if (va != vb) return va <=> vb;
      continue;
    }
    const char32_t fa = fold_ascii(ca);
    const char32_t fb = fold_ascii(cb);
    if (fa != fb) return fa <=> fb;
    i = ni;
    j = nj;
  }
}

std::strong_ordering compare_paths_natural(const std::filesystem::path& a,
                                           const std::filesystem::path& b) {
  // Comparing the raw component bytes is the same as comparing their lossy
  // text: natural_cmp decodes bad sequences to U+FFFD the same way.
  const auto ca = path_components(a);
  const auto cb = path_components(b);
  const std::size_t n = std::min(ca.size(), cb.size());
  for (std::size_t k = 0; k < n; ++k) {
    const auto order = natural_cmp(ca[k], cb[k]);
    if (order != 0) return order;
  }
  return ca.size() <=> cb.size();
}

std::strong_ordering compare_page_paths(const std::filesystem::directory_entry& a,
                                        const std::filesystem::directory_entry& b) {
  return compare_paths_natural(a.path(), b.path());
}

bool is_image_extension(std::string_view ext) {
  return matches_any(ext, {"jpg", "jpeg", "png", "webp", "avif"});
}

bool is_archive_extension(std::string_view ext) { return matches_any(ext, {"cbz", "zip", "cbr", "rar"}); }

bool is_pdf_extension(std::string_view ext) { return matches_any(ext, {"pdf"}); }

bool is_rar_extension(const std::filesystem::path& p) {
  const auto ext = path_extension(p);
  return ext && matches_any(*ext, {"cbr", "rar"});
}

std::optional<std::filesystem::path> common_parent_dir(std::span<const std::filesystem::path> paths) {
  if (paths.empty()) return std::nullopt;
  auto candidate = path_parent(paths.front());
  if (!candidate) return std::nullopt;
  for (const auto& p : paths.subspan(1)) {
    const auto parent = path_parent(p);
    if (!parent) continue;
    while (!path_starts_with(*parent, *candidate)) {
      candidate = path_parent(*candidate);
      if (!candidate) return std::nullopt;
    }
  }
  return candidate;
}

}  // namespace fg
