#pragma once
// Turning a picked or dropped source into a new library entry.

#include <expected>
#include <optional>
#include <string>

#include "library/manga.hpp"
#include "manga/page.hpp"

namespace fg {

struct ScannedManga {
  Manga manga;
  std::optional<PageEntry> cover_page;  // the page the first cover is made from
};

// Builds the record for `source`: id and title from its path, chapters by the
// folder rules, page counts from the listings. Errors: "no pages found", the
// file system's text when the folder cannot be listed, a listing's error, or
// a refusal when a path to be stored is not valid UTF-8 (the library file
// holds paths as text).
std::expected<ScannedManga, std::string> scan_manga_path(const MangaSource& source);

}  // namespace fg
