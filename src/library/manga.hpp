#pragma once
// The persisted library records: one Manga per library entry.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fg {

// Where a manga lives: a folder, one archive read as a flat page list, or a PDF.
struct MangaSource {
  struct Folder {
    std::filesystem::path path;
    bool operator==(const Folder&) const = default;
  };
  struct Archive {
    std::filesystem::path path;
    bool operator==(const Archive&) const = default;
  };
  struct Pdf {
    std::filesystem::path path;
    bool operator==(const Pdf&) const = default;
  };
  using Kind = std::variant<Folder, Archive, Pdf>;

  Kind kind;

  static MangaSource folder(std::filesystem::path p) { return {Folder{std::move(p)}}; }
  static MangaSource archive(std::filesystem::path p) { return {Archive{std::move(p)}}; }
  static MangaSource pdf(std::filesystem::path p) { return {Pdf{std::move(p)}}; }

  bool is_folder() const { return std::holds_alternative<Folder>(kind); }
  bool is_archive() const { return std::holds_alternative<Archive>(kind); }
  bool is_pdf() const { return std::holds_alternative<Pdf>(kind); }

  const std::filesystem::path& path() const {
    return std::visit([](const auto& v) -> const std::filesystem::path& { return v.path; }, kind);
  }

  bool operator==(const MangaSource&) const = default;
};

// One chapter of a manga with chapters. When archive_source or pdf_source is
// set the chapter is that one file and `pages` is not used.
struct Chapter {
  std::string name;
  std::vector<std::filesystem::path> pages;
  std::uint64_t last_read_page = 0;
  std::optional<std::filesystem::path> archive_source;
  std::optional<std::filesystem::path> pdf_source;

  bool operator==(const Chapter&) const = default;
};

// One library entry. Field order is the order of the keys in library.json.
struct Manga {
  std::string id;  // 16 lower-case hex digits derived from the source path
  std::string title;
  MangaSource source;
  std::uint64_t total_pages = 0;
  std::uint64_t last_read_page = 0;
  std::optional<std::vector<Chapter>> chapters;  // none for a flat page list
  std::optional<std::filesystem::path> cover_path;
  std::optional<std::uint64_t> last_read_chapter;

  bool operator==(const Manga&) const = default;
};

}  // namespace fg
