/*
 * Sorts a path into a folder, archive or PDF source from its filesystem status and extension.
 * Everything else gives no source.
 */
#include "library/classify.hpp"

#include <system_error>

#include "support/path_text.hpp"

namespace fg {

std::optional<MangaSource> classify_path(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Any status error returns no source instead of throwing.
  if (ec) return std::nullopt;
  if (std::filesystem::is_directory(status)) return MangaSource::folder(path);
  if (!std::filesystem::is_regular_file(status)) return std::nullopt;
  // A regular file without an extension is unsupported.
  const auto ext = path_extension(path);
  if (!ext) return std::nullopt;
  if (is_archive_extension(*ext)) return MangaSource::archive(path);
  if (is_pdf_extension(*ext)) return MangaSource::pdf(path);
  return std::nullopt;
}

}  // namespace fg
