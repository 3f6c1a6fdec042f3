#pragma once
// What kind of source a picked or dropped path is.

#include <filesystem>
#include <optional>

#include "library/manga.hpp"

namespace fg {

// A directory (links followed) is a Folder; a regular file with an archive
// extension an Archive, with "pdf" a Pdf; anything else, or a path whose
// metadata cannot be read, is unsupported. The path is kept exactly as given.
std::optional<MangaSource> classify_path(const std::filesystem::path& path);

}  // namespace fg
