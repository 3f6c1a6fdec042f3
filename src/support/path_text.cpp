/*
 * Splits path text into components with ComponentCursor, which walks the native bytes without
 * allocating, and builds the name, stem, extension, parent and prefix queries on the resulting
 * list. natural_cmp compares two texts character by character, reading digit runs as numbers and
 * folding ASCII capitals. compare_paths_natural steps two cursors together and uses natural_cmp
 * only on components that differ. common_parent_dir starts from the first path's parent and climbs
 * it with path_parent until every other parent starts with it.
 */
#include "support/path_text.hpp"

#include <cstdint>
#include <limits>

#include "support/utf8.hpp"

namespace fg {
namespace {

// utf8_next with the ASCII case inline: sorting calls this for every byte.
inline char32_t next_char(std::string_view s, std::size_t& pos) {
  // Bytes below 0x80 are whole characters, so only multi-byte sequences go through utf8_next.
  const auto byte = static_cast<unsigned char>(s[pos]);
  if (byte < 0x80) {
    ++pos;
    return byte;
  }
  return utf8_next(s, pos);
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

char32_t fold_ascii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Reads a run of ASCII digits starting at pos, saturating at 2^64 - 1.
std::uint64_t read_number(std::string_view s, std::size_t& pos) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    const std::uint64_t digit = static_cast<std::uint64_t>(s[pos] - '0');
    // Clamps to kMax when value * 10 + digit would overflow, so a run of 25 nines reads as 2^64 -
    // 1 and ties with any other overlong run.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    ++pos;
  }
  return value;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The unsigned char cast keeps bytes from 0x80 up positive and outside 'A'..'Z', so they never
    // fold and can only equal the same byte.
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
    // Puts a separator before each part except right after a leading root, so {"/", "a", "b"}
    // becomes "/a/b" rather than "//a/b".
    if (i > 0 && !(i == 1 && parts[0] == "/")) text.push_back('/');
    text.append(parts[i]);
  }
  return std::filesystem::path(std::move(text));
}

}  // namespace

namespace {

// Walks the components of a path text one at a time, without allocating.
class ComponentCursor {
 public:
  explicit ComponentCursor(std::string_view s) : s_(s) {}

  std::optional<std::string_view> next() {
    // The root is returned once as "/"; clearing first_ makes a following "." skipped, so "/./a"
    // gives "/" then "a".
    if (pos_ == 0 && !s_.empty() && s_[0] == '/') {
      pos_ = 1;
      first_ = false;
      return s_.substr(0, 1);
    }
    while (pos_ < s_.size()) {
      std::size_t end = s_.find('/', pos_);
      if (end == std::string_view::npos) end = s_.size();
      const std::string_view part = s_.substr(pos_, end - pos_);
      // May move past the end, which just ends the loop on the next call.
      pos_ = end + 1;
      const bool leading_dot = part == "." && first_;
      // Empty parts from repeated or trailing separators are dropped, and "." is kept only first:
      // "./a/./b/" gives ".", "a", "b".
      if (part.empty() || (part == "." && !leading_dot)) continue;
      first_ = false;
      return part;
    }
    return std::nullopt;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
  bool first_ = true;
};

}  // namespace

std::vector<std::string_view> path_components(const std::filesystem::path& p) {
  std::vector<std::string_view> out;
  // The views point into p's text and are valid only while p lives unchanged.
  ComponentCursor cursor(p.native());
  while (auto part = cursor.next()) out.push_back(*part);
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
  // ".." has its last dot at index 1, not 0, so without this it would split into stem "." and
  // extension "".
  if (name == "..") return name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::optional<std::string_view> name_extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  // ".png" keeps no extension, while "a." gives an empty extension.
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
  // "/a/b" gives "/a", "/a" gives "/", and a single relative name such as "a" gives an empty path.
  return join_components(std::span(parts).first(parts.size() - 1));
}

bool path_starts_with(const std::filesystem::path& p, const std::filesystem::path& prefix) {
  const auto a = path_components(p);
  const auto b = path_components(prefix);
  // Whole components are compared, so "/ab" does not start with "/a".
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
      // The text that runs out first sorts first: "page" before "page1".
      return i >= a.size() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    std::size_t ni = i;
    std::size_t nj = j;
    const char32_t ca = next_char(a, ni);
    const char32_t cb = next_char(b, nj);
    if (is_digit(ca) && is_digit(cb)) {
      // Whole runs are read from i and j, not one character: "page2" before "page10" because 2 <
      // 10; equal values such as "007" and "7" continue after the runs.
      const std::uint64_t va = read_number(a, i);
      const std::uint64_t vb = read_number(b, j);
      if (va != vb) return va <=> vb;
      continue;
    }
    const char32_t fa = fold_ascii(ca);
    const char32_t fb = fold_ascii(cb);
    // A digit against a non-digit, or two non-digits, is decided by folded code point.
    if (fa != fb) return fa <=> fb;
    i = ni;
    j = nj;
  }
}

std::strong_ordering compare_paths_natural(const std::filesystem::path& a,
                                           const std::filesystem::path& b) {
  // Comparing the raw component bytes is the same as comparing their lossy
  // text: natural_cmp decodes bad sequences to U+FFFD the same way.
  ComponentCursor ca(a.native());
  ComponentCursor cb(b.native());
  while (true) {
    const auto pa = ca.next();
    const auto pb = cb.next();
    // A path whose components run out first sorts first, since false orders before true.
    if (!pa || !pb) return pa.has_value() <=> pb.has_value();
    if (*pa == *pb) continue;  // the shared folders of sibling paths
    const auto order = natural_cmp(*pa, *pb);
    // natural_cmp can call different bytes equal ("a01" and "a1"), so the walk goes on to the next
    // component instead of returning.
    if (order != 0) return order;
  }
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
    // For "/x/a/1.png" and "/x/b/2.png" the candidate "/x/a" climbs to "/x", which starts "/x/b".
    while (!path_starts_with(*parent, *candidate)) {
      candidate = path_parent(*candidate);
      if (!candidate) return std::nullopt;
    }
  }
  return candidate;
}

}  // namespace fg
