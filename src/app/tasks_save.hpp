#pragma once
// What the two save dialogs propose: the page's file name, the chapter's
// extension and filter, and the chapter's final path.

#include <filesystem>
#include <string>
#include <string_view>

#include "library/manga.hpp"
#include "manga/page.hpp"
#include "ui/runtime/task.hpp"

namespace fg {

// "page-0001.png" for the first PDF page; else the last plain name of the
// file's path or the entry's name, or "page.jpg" when there is none (or it is
// not valid UTF-8).
std::string default_image_file_name(const PageLocation& location);

struct ChapterSaveKind {
    std::string extension;  // without dot
    ui::FileFilter filter;
};

// pdf for a PDF chapter; cbr or rar for a RAR archive; cbz otherwise.
ChapterSaveKind default_chapter_extension(const Chapter& chapter);

// "<title> - <chapter>.<ext>", each part cleaned for use as a file name.
std::string default_chapter_file_name(std::string_view manga_title, const Chapter& chapter);

// The chosen path, with "." and `extension` appended when its name has none.
std::filesystem::path with_default_extension(std::filesystem::path chosen, std::string_view extension);

inline constexpr const char* save_image_title = "Save Image";
inline constexpr const char* save_chapter_title = "Save Chapter";

}  // namespace fg
