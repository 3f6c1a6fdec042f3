#pragma once
// The page listings: a folder of images, a ZIP or RAR archive, a PDF, a
// chapter and a manga source. Each numbers its result 0, 1, 2, ... in the
// final order. Listings keep no state and open their source anew each call.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "library/manga.hpp"
#include "manga/page.hpp"

namespace fg {

using PageList = std::vector<PageEntry>;

// Image files below `folder` in natural path order; never fails.
PageList list_folder_pages(const std::filesystem::path& folder);

// ZipEntry or RarEntry pages; the reader is chosen from the file's first bytes.
std::expected<PageList, std::string> list_archive_pages(const std::filesystem::path& path);

// One PdfPage per page of the document.
std::expected<PageList, std::string> list_pdf_pages(const std::filesystem::path& path);

// The chapter's archive, else its PDF, else its stored pages in stored order.
std::expected<PageList, std::string> resolve_chapter_pages(const Chapter& chapter);

// The pages of a manga without chapters, from its source.
std::expected<PageList, std::string> list_manga_pages(const MangaSource& source);

// The name a RAR member is listed under: lossy UTF-8, "\" as "/", no trailing "/".
std::string normalise_rar_name(std::string_view name);

}  // namespace fg
