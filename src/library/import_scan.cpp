/*
 * Builds a new library record from a folder, archive or PDF source. scan_manga_path rejects a
 * non-UTF-8 source path, makes a bare record from the path, then dispatches on the source kind.
 * Archives and PDFs become a flat page list through scan_flat. A folder is first sorted by
 * read_folder into sub-folders, archive/PDF files, loose images and one cover image. Sub-folders
 * then take precedence over chapter files, and a folder yielding no chapters falls back to a flat
 * listing. Finally every path the record would store is checked for UTF-8, so a scan fails as a
 * whole rather than producing a record that cannot be saved.
 */
#include "library/import_scan.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "library/manga_identity.hpp"
#include "manga/page_list.hpp"
#include "support/path_text.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace {

namespace fs = std::filesystem;
using Pages = std::vector<PageEntry>;
using ScanResult = std::expected<ScannedManga, std::string>;

// The direct children of one folder, sorted into roles; the cover image is kept apart and never
// appears in loose_images.
struct FolderEntries {
  std::vector<fs::path> sub_folders;
  std::vector<fs::path> chapter_files;
  std::vector<fs::path> loose_images;
  std::optional<fs::path> cover;
};

// True for a stem of "cover" in any ASCII letter case with an image extension, e.g. "Cover.PNG";
// because an image extension is required, a cover never lands among the chapter files.
bool is_cover_name(const fs::path& p) {
  const auto stem = path_file_stem(p);
  const auto ext = path_extension(p);
  // The length test of 5 rejects most names before the folding copy is made.
  if (!stem || !ext || stem->size() != 5 || !is_image_extension(*ext)) return false;
  std::string folded(*stem);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded == "cover";
}

// stable_sort keeps the directory order for paths that compare equal.
void sort_natural(std::vector<fs::path>& paths) {
  std::stable_sort(paths.begin(), paths.end(),
                   [](const fs::path& a, const fs::path& b) { return compare_paths_natural(a, b) < 0; });
}

// Lists only direct children. Failing to open the folder is an error, but an error while iterating
// just ends the listing with what was read so far.
std::expected<FolderEntries, std::string> read_folder(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::unexpected(ec.message());
  FolderEntries out;
  std::vector<fs::path> images;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path path = it->path();
    std::error_code sec;
    // Links are followed, so a link to a folder counts as a sub-folder; entries whose status
    // cannot be read are skipped silently.
    const auto status = fs::status(path, sec);  // links followed
    if (sec) continue;
    if (fs::is_directory(status)) {
      out.sub_folders.push_back(path);
    } else if (fs::is_regular_file(status)) {
      const auto ext = path_extension(path);
      if (!ext) continue;
      // Only the first cover-named image in directory order becomes the cover; any later one, e.g.
      // "COVER.jpg" after "cover.png", stays a loose image.
      if (!out.cover && is_cover_name(path)) out.cover = path;
      if (is_archive_extension(*ext) || is_pdf_extension(*ext)) out.chapter_files.push_back(path);
      else if (is_image_extension(*ext)) images.push_back(path);
    }
  }
  // When no cover was found, every image differs from the empty optional and is kept.
  for (auto& p : images)
    if (p != out.cover) out.loose_images.push_back(std::move(p));
  sort_natural(out.sub_folders);
  sort_natural(out.chapter_files);
  sort_natural(out.loose_images);
  return out;
}

// Missing or non-UTF-8 names become "?" so every stored chapter name is text.
std::string chapter_name(std::optional<std::string_view> text) {
  if (!text || !is_valid_utf8(*text)) return "?";
  return std::string(*text);
}

// Keeps only pages that are plain files; any other location kind is dropped.
std::vector<fs::path> file_paths(const Pages& pages) {
  std::vector<fs::path> out;
  out.reserve(pages.size());
  for (const auto& page : pages)
    if (const auto* file = std::get_if<FileLocation>(&page.location)) out.push_back(file->path);
  return out;
}

PageEntry file_page(const fs::path& path) { return PageEntry{FileLocation{path}, 0}; }

// Rule a: a "(root)" chapter of loose images, then one chapter per sub-folder
// that holds images.
std::vector<Chapter> folder_chapters(const FolderEntries& entries) {
  // The "(root)" chapter, when present, always comes before the sub-folder chapters.
  std::vector<Chapter> chapters;
  if (!entries.loose_images.empty()) chapters.push_back(Chapter{"(root)", entries.loose_images});
  for (const auto& sub : entries.sub_folders) {
    auto pages = file_paths(list_folder_pages(sub));
    // Sub-folders without file pages give no chapter at all.
    if (pages.empty()) continue;
    chapters.push_back(Chapter{chapter_name(path_file_name(sub)), std::move(pages)});
  }
  return chapters;
}

// Rule b: one chapter per archive or PDF file.
std::vector<Chapter> file_chapters(const FolderEntries& entries) {
  std::vector<Chapter> chapters;
  for (const auto& file : entries.chapter_files) {
    // Pages stay empty here; file-backed chapters are listed later by resolve_chapter_pages.
    Chapter chapter{chapter_name(path_file_stem(file)), {}};
    const auto ext = path_extension(file);
    // Any extension other than PDF, and a missing extension, makes the chapter an archive.
    if (ext && is_pdf_extension(*ext)) chapter.pdf_source = file;
    else chapter.archive_source = file;
    chapters.push_back(std::move(chapter));
  }
  return chapters;
}

// Everything the record would store as a path must be text.
std::optional<fs::path> first_non_utf8_path(const Manga& m) {
  // Checks in the order source, cover, then each chapter's pages, archive and PDF, and returns the
  // first offending path.
  auto bad = [](const fs::path& p) { return !is_valid_utf8(p.native()); };
  if (bad(m.source.path())) return m.source.path();
  if (m.cover_path && bad(*m.cover_path)) return m.cover_path;
  if (!m.chapters) return std::nullopt;
  for (const auto& c : *m.chapters) {
    for (const auto& p : c.pages)
      if (bad(p)) return p;
    if (c.archive_source && bad(*c.archive_source)) return c.archive_source;
    if (c.pdf_source && bad(*c.pdf_source)) return c.pdf_source;
  }
  return std::nullopt;
}

// Only id, title and source are set; counts, chapters and cover stay at their defaults.
Manga new_record(const MangaSource& source) {
  Manga m;
  m.id = manga_id(source.path());
  m.title = manga_title(source.path());
  m.source = source;
  return m;
}

// A listing error passes through unchanged, an empty listing becomes "no pages found", and the
// first page is used for the first cover.
ScanResult scan_flat(Manga m, std::expected<Pages, std::string> pages) {
  if (!pages) return std::unexpected(pages.error());
  if (pages->empty()) return std::unexpected(std::string("no pages found"));
  m.total_pages = pages->size();
  return ScannedManga{std::move(m), pages->front()};
}

ScanResult scan_folder(Manga m) {
  const fs::path& folder = m.source.path();
  auto entries = read_folder(folder);
  if (!entries) return std::unexpected(entries.error());
  m.cover_path = entries->cover;

  std::vector<Chapter> chapters;
  // A folder holding both sub-folders and archives gets chapters from the sub-folders only; its
  // archives are not made chapters.
  if (!entries->sub_folders.empty()) chapters = folder_chapters(*entries);
  else if (!entries->chapter_files.empty()) chapters = file_chapters(*entries);

  // Reached also when sub-folders exist but none holds images and there are no loose images.
  if (chapters.empty()) {
    auto flat = scan_flat(std::move(m), list_folder_pages(folder));
    // The cover file replaces the listing's first page as the cover source.
    if (flat && flat->manga.cover_path) flat->cover_page = file_page(*flat->manga.cover_path);
    return flat;
  }

  std::optional<PageEntry> first_page;
  std::uint64_t total = 0;
  for (const auto& chapter : chapters) {
    // File-backed chapters are resolved now, both to count their pages and so one unreadable
    // archive fails the whole import; e.g. archives of 20 and 15 pages give a total of 35.
    if (chapter.archive_source || chapter.pdf_source) {
      auto pages = resolve_chapter_pages(chapter);
      if (!pages) return std::unexpected(pages.error());
      total += pages->size();
      if (!first_page && !pages->empty()) first_page = pages->front();
    } else {
      total += chapter.pages.size();
      if (!first_page && !chapter.pages.empty()) first_page = file_page(chapter.pages.front());
    }
  }
  m.total_pages = total;
  m.chapters = std::move(chapters);
  // The cover file overrides the first chapter page even though that page was already found.
  if (m.cover_path) first_page = file_page(*m.cover_path);
  // cover_page stays empty when every chapter resolved to no pages and there is no cover file.
  return ScannedManga{std::move(m), std::move(first_page)};
}

}  // namespace

std::expected<ScannedManga, std::string> scan_manga_path(const MangaSource& source) {
  if (!is_valid_utf8(source.path().native()))
    return std::unexpected("cannot import a path that is not valid UTF-8: " + path_display(source.path()));
  Manga record = new_record(source);
  ScanResult result = source.is_folder()    ? scan_folder(std::move(record))
                      : source.is_archive() ? scan_flat(std::move(record), list_archive_pages(source.path()))
                                            : scan_flat(std::move(record), list_pdf_pages(source.path()));
  if (!result) return result;
  if (auto bad = first_non_utf8_path(result->manga))
    return std::unexpected("cannot import a path that is not valid UTF-8: " + path_display(*bad));
  return result;
}

}  // namespace fg
