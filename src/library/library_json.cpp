// Conversion between the library records and their JSON form.
#include <array>

#include "library/library_file.hpp"
#include "support/json.hpp"

namespace fg {
namespace {

namespace fs = std::filesystem;
namespace js = fg::json;

// Slot order follows this array. to_chapter dereferences slots 0 and 1 directly and treats slots 2
// to 4 as possibly absent, matching the 2 passed to record_fields.
constexpr std::array<std::string_view, 5> kChapterFields = {"name", "pages", "last_read_page",
                                                            "archive_source", "pdf_source"};
// Likewise, to_manga dereferences slots 0 to 3 and treats 4 to 7 as possibly absent, matching the
// 4 passed.
constexpr std::array<std::string_view, 8> kMangaFields = {
    "id", "title", "source", "total_pages", "last_read_page", "chapters", "cover_path", "last_read_chapter"};

template <class T>
using Result = std::expected<T, std::string>;

// An absent or null optional field is none; anything else must convert.
template <class T, class F>
Result<std::optional<T>> optional_field(const js::Value* v, F convert) {
  // Both a missing key (null pointer) and an explicit JSON null give none.
  if (!v || v->is_null()) return std::optional<T>();
  auto r = convert(*v);
  if (!r) return std::unexpected(r.error());
  return std::optional<T>(std::move(*r));
}

Result<fs::path> to_path(const js::Value& v) {
  auto s = js::to_string(v);
  if (!s) return std::unexpected(s.error());
  return fs::path(std::move(*s));
}

// Only an absent key gives 0; a present value must convert through to_u64.
Result<std::uint64_t> u64_or_zero(const js::Value* v) { return v ? js::to_u64(*v) : Result<std::uint64_t>(0); }

// The first element that is not a string fails the whole list.
Result<std::vector<fs::path>> to_paths(const js::Value& v) {
  auto items = js::to_array(v, "a sequence");
  if (!items) return std::unexpected(items.error());
  std::vector<fs::path> out;
  out.reserve((*items)->size());
  for (const auto& item : **items) {
    auto p = to_path(item);
    if (!p) return std::unexpected(p.error());
    out.push_back(std::move(*p));
  }
  return out;
}

// Reads the single-key form written by source_value, e.g. {"Folder": "/books/One"}. A non-object,
// a tag without payload or an unknown tag name is an error.
Result<MangaSource> to_source(const js::Value& v) {
  if (!v.as_object()) return std::unexpected(js::type_error(v, "enum MangaSource"));
  auto tagged = js::to_tagged(v, "enum MangaSource");
  if (!tagged) return std::unexpected(tagged.error());
  if (!tagged->payload) return std::unexpected(js::type_error(v, "enum MangaSource"));
  auto path = to_path(*tagged->payload);
  if (!path) return std::unexpected(path.error());
  if (tagged->name == "Folder") return MangaSource::folder(std::move(*path));
  if (tagged->name == "Archive") return MangaSource::archive(std::move(*path));
  if (tagged->name == "Pdf") return MangaSource::pdf(std::move(*path));
  return std::unexpected(js::error_at(
      v, "unknown variant `" + std::string(tagged->name) + "`, expected one of `Folder`, `Archive`, `Pdf`"));
}

// Declares var and returns its error from the enclosing function on failure; it is undefined again
// after to_manga.
#define FG_TRY(var, expr)                                   \
  auto var = (expr);                                        \
  if (!var) return std::unexpected(std::move(var.error()))

Result<Chapter> to_chapter(const js::Value& v) {
  FG_TRY(f, js::record_fields(v, kChapterFields, 2, "struct Chapter"));
  const auto& slot = *f;
  FG_TRY(name, js::to_string(*slot[0]));
  FG_TRY(pages, to_paths(*slot[1]));
  FG_TRY(last, u64_or_zero(slot[2]));
  FG_TRY(archive, optional_field<fs::path>(slot[3], to_path));
  FG_TRY(pdf, optional_field<fs::path>(slot[4], to_path));
  // Arguments follow Chapter's field order, as aggregate initialisation requires.
  return Chapter{std::move(*name), std::move(*pages), *last, std::move(*archive), std::move(*pdf)};
}

Result<std::vector<Chapter>> to_chapters(const js::Value& v) {
  FG_TRY(items, js::to_array(v, "a sequence"));
  std::vector<Chapter> out;
  out.reserve((*items)->size());
  for (const auto& item : **items) {
    FG_TRY(chapter, to_chapter(item));
    out.push_back(std::move(*chapter));
  }
  return out;
}

Result<Manga> to_manga(const js::Value& v) {
  FG_TRY(f, js::record_fields(v, kMangaFields, 4, "struct Manga"));
  const auto& slot = *f;
  Manga m;
  // Fields convert in slot order, so the first bad field, counted in key order, is the one
  // reported.
  FG_TRY(id, js::to_string(*slot[0]));
  FG_TRY(title, js::to_string(*slot[1]));
  FG_TRY(source, to_source(*slot[2]));
  FG_TRY(total, js::to_u64(*slot[3]));
  FG_TRY(last, u64_or_zero(slot[4]));
  FG_TRY(chapters, optional_field<std::vector<Chapter>>(slot[5], to_chapters));
  FG_TRY(cover, optional_field<fs::path>(slot[6], to_path));
  FG_TRY(last_chapter, optional_field<std::uint64_t>(slot[7], [](const js::Value& x) { return js::to_u64(x); }));
  m.id = std::move(*id);
  m.title = std::move(*title);
  m.source = std::move(*source);
  m.total_pages = *total;
  m.last_read_page = *last;
  m.chapters = std::move(*chapters);
  m.cover_path = std::move(*cover);
  m.last_read_chapter = *last_chapter;
  return m;
}

#undef FG_TRY

js::Value path_value(const fs::path& p) { return js::string(p.native()); }

js::Value optional_path(const std::optional<fs::path>& p) { return p ? path_value(*p) : js::null(); }

js::Value source_value(const MangaSource& s) {
  // Any source that is neither a folder nor an archive is written as "Pdf".
  const char* name = s.is_folder() ? "Folder" : (s.is_archive() ? "Archive" : "Pdf");
  return js::object({{name, path_value(s.path())}});
}

js::Value chapter_value(const Chapter& c) {
  js::Array pages;
  pages.reserve(c.pages.size());
  for (const auto& p : c.pages) pages.push_back(path_value(p));
  // Every key is written, absent sources as null, so to_chapter finds all five.
  return js::object({
      {"name", js::string(c.name)},
      {"pages", js::array(std::move(pages))},
      {"last_read_page", js::uint(c.last_read_page)},
      {"archive_source", optional_path(c.archive_source)},
      {"pdf_source", optional_path(c.pdf_source)},
  });
}

js::Value manga_value(const Manga& m) {
  // A flat manga writes "chapters" as null, which optional_field reads back as none.
  js::Value chapters = js::null();
  if (m.chapters) {
    js::Array items;
    items.reserve(m.chapters->size());
    for (const auto& c : *m.chapters) items.push_back(chapter_value(c));
    chapters = js::array(std::move(items));
  }
  return js::object({
      {"id", js::string(m.id)},
      {"title", js::string(m.title)},
      {"source", source_value(m.source)},
      {"total_pages", js::uint(m.total_pages)},
      {"last_read_page", js::uint(m.last_read_page)},
      {"chapters", std::move(chapters)},
      {"cover_path", optional_path(m.cover_path)},
      {"last_read_chapter", m.last_read_chapter ? js::uint(*m.last_read_chapter) : js::null()},
  });
}

}  // namespace

std::expected<std::vector<Manga>, std::string> library_from_json(std::string_view text) {
  auto root = js::parse(text);
  if (!root) return std::unexpected(root.error());
  // The root must be an array; one bad entry fails the whole text, with no partial list.
  auto items = js::to_array(*root, "a sequence");
  if (!items) return std::unexpected(items.error());
  std::vector<Manga> out;
  out.reserve((*items)->size());
  for (const auto& item : **items) {
    auto m = to_manga(item);
    if (!m) return std::unexpected(m.error());
    out.push_back(std::move(*m));
  }
  return out;
}

std::expected<std::string, std::string> library_to_json(const std::vector<Manga>& entries) {
  js::Array items;
  items.reserve(entries.size());
  for (const auto& m : entries) items.push_back(manga_value(m));
  // An error from write_pretty is returned as the function's error.
  return js::write_pretty(js::array(std::move(items)));
}

}  // namespace fg
