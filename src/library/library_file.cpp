/*
 * Finds, loads and saves the library file. load_library treats a path whose status cannot be read
 * as a first run, otherwise reads the whole file, parses it strictly and drops entries whose
 * source path no longer answers a status query. save_library serialises the list and hands the
 * text, the caller's order number and a parse check to write_file_ordered, which does the writing.
 */
#include "library/library_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "support/atomic_file.hpp"
#include "support/program_folder.hpp"

namespace fg {
namespace {

namespace fs = std::filesystem;

std::expected<std::string, std::string> read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Open failures report the errno text.
  if (!in) return std::unexpected(std::string(std::strerror(errno)));
  // Reads in binary mode so the bytes reach the parser unchanged.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected(std::string(std::strerror(errno)));
  return bytes;
}

bool source_exists(const Manga& m) {
  std::error_code ec;
  (void)fs::status(m.source.path(), ec);  // links followed
  return !ec;
}

}  // namespace

std::optional<fs::path> library_path() {
  auto folder = program_folder();
  // No program folder means no library path at all.
  if (!folder) return std::nullopt;
  return *folder / "library.json";
}

std::expected<std::vector<Manga>, std::string> load_library(const fs::path& path) {
  std::error_code ec;
  (void)fs::status(path, ec);
  // Any status error here is taken as a first run, not only a missing file.
  if (ec) return std::vector<Manga>{};  // first run
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto entries = library_from_json(*bytes);
  if (!entries) return entries;
  // Entries are dropped only after the whole text parsed; they leave the file at the next save.
  std::erase_if(*entries, [](const Manga& m) { return !source_exists(m); });
  return entries;
}

std::expected<void, std::string> save_library(const fs::path& path, const std::vector<Manga>& entries,
                                              std::uint64_t order) {
  auto text = library_to_json(entries);
  if (!text) return std::unexpected(text.error());
  // Reports whether bytes parse as a library; write_file_ordered receives it as a check.
  auto readable = [](std::string_view bytes) { return library_from_json(bytes).has_value(); };
  auto written = write_file_ordered(path, *text, order, readable);
  if (!written) return std::unexpected(written.error());
  return {};
}

}  // namespace fg
