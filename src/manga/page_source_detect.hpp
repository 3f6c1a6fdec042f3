#pragma once
// Chooses the archive reader from the file's first bytes (extension only as
// a fallback when they decide nothing).

#include <filesystem>

namespace fg {

enum class ArchiveFormat { Zip, Rar };

ArchiveFormat detect_archive_format(const std::filesystem::path& path);

}  // namespace fg
