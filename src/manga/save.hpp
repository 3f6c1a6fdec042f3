#pragma once
// Writing what the user saves: one page as an image file, one chapter as a
// file. Every function writes to a temporary file beside the output and
// renames it into place, so a failed save never leaves a half-written file
// and never destroys the file it replaces (or the source it reads, when the
// user picks the source itself as the output). Blocking; run off the main
// thread. Results are the written path or an error text.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "library/manga.hpp"
#include "manga/page.hpp"

namespace fg {

// The page's stored bytes (image file, ZIP entry or RAR member) written
// unchanged, never decoded. A PdfPage is rendered as save_pdf_page_as_png does.
std::expected<std::filesystem::path, std::string> save_page_bytes(const PageEntry& entry,
                                                                  const std::filesystem::path& path);

// The PdfPage rendered 2000 pixels wide and written as an 8-bit RGBA PNG.
// When rendering fails nothing is created.
std::expected<std::filesystem::path, std::string> save_pdf_page_as_png(const PageEntry& entry,
                                                                       const std::filesystem::path& path);

// An archive or PDF chapter copied byte for byte; a folder chapter packed
// into a new ZIP of stored entries in the order of `pages`, named by their
// path below the pages' common folder. "chapter has no pages" for a folder
// chapter without pages (nothing is touched then).
std::expected<std::filesystem::path, std::string> save_chapter(const Chapter& chapter,
                                                               const std::filesystem::path& path);

// The name a folder chapter's page gets inside the ZIP: the plain names of
// its path below `common` (lossy UTF-8), joined with "/"; when none is left,
// the path's file name, else the 1-based `position` as at least four digits.
std::string chapter_entry_name(const std::filesystem::path& page,
                               const std::optional<std::filesystem::path>& common,
                               std::size_t position);

// A file-name part without control characters or "*/:<>?\| (each becomes
// "_"), trimmed of white space, "." and "_" at both ends, at most 80
// characters, "chapter" when nothing is left.
std::string sanitize_file_name(std::string_view text);

}  // namespace fg
