#pragma once
// "library.json": the exact form of the library on disk, and its load and save.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/manga.hpp"

namespace fg {

// <program folder>/library.json, the folder created with its parents; none
// when there is no home folder or the folder cannot be made (callers answer
// "no config dir").
std::optional<std::filesystem::path> library_path();

// The strict reader: a top-level array of Manga objects (or arrays of field
// values); one bad entry fails the whole text.
std::expected<std::vector<Manga>, std::string> library_from_json(std::string_view text);

// The exact writer: two-space pretty form, every key written, absent values
// as null. Fails when a path is not valid UTF-8.
std::expected<std::string, std::string> library_to_json(const std::vector<Manga>& entries);

// Missing file: empty list. Entries whose source no longer exists are dropped.
// A file that cannot be read or parsed gives the error and is left in place;
// save_library sets it aside before writing over it.
std::expected<std::vector<Manga>, std::string> load_library(const std::filesystem::path& path);

// Writes the whole list atomically. Saves of one file are serialised and the
// snapshot with the highest `order` wins: take the number with
// fg::next_save_order() (support/atomic_file.hpp) when the save is requested,
// not when it runs. An existing file that cannot be read back is set aside
// before it is replaced.
std::expected<void, std::string> save_library(const std::filesystem::path& path,
                                              const std::vector<Manga>& entries, std::uint64_t order);

}  // namespace fg
