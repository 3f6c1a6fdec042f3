#pragma once
// The rows of the information dialog for a manga, a page and a chapter.
// Blocking (they read files, archives and PDFs): run them as jobs. None of
// them fails; a problem becomes an error row.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/info.hpp"
#include "library/manga.hpp"
#include "manga/page.hpp"

namespace fg {

// "Manga information": title, type, path, page counts, cover and file size.
InfoRows manga_info_rows(const Manga& manga);

// "Image information" or "PDF page information": name, path, size and the
// decoded (or rendered) dimensions.
InfoRows page_info_rows(const PageEntry& entry);

// "Chapter information": manga, chapter, last read page, then the page count,
// location and size by the kind of chapter.
InfoRows chapter_info_rows(std::string_view manga_title, const Chapter& chapter);

// Units of 1024 with two decimals ("1.50 KB", "2.00 GB"); plain bytes below 1024 ("1023 B").
std::string format_file_size(std::uint64_t bytes);

}  // namespace fg
