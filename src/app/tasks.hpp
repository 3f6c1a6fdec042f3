#pragma once
// The background tasks: each owns copies of its inputs and answers exactly
// one message. Decode-heavy work (covers, page loads, information rows) runs
// in the runtime's heavy lane, about as many at once as there are cores.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/info.hpp"
#include "library/import_scan.hpp"
#include "library/manga.hpp"
#include "manga/page.hpp"
#include "ocr/results.hpp"
#include "reader/prefs.hpp"
#include "ui/runtime/task.hpp"

namespace fg {

ui::Task load_library_task();
ui::Task load_prefs_task();
ui::Task window_size_task();

// The order number of the save is taken here, when the task is made.
ui::Task save_library_task(std::vector<Manga> entries);
ui::Task save_prefs_task(ReaderPrefs prefs);

ui::Task pick_folder_task();
ui::Task pick_file_task();
ui::Task import_task(MangaSource source);
// The import's answer: the scan's result, or the runtime's failure text as the error.
ui::Message import_answer(ui::Joined<std::expected<ScannedManga, std::string>> result);

ui::Task library_cover_task(const Manga& manga);
ui::Task scanned_cover_task(std::string id, PageEntry page);

ui::Task manga_info_task(Manga manga);
ui::Task page_info_task(PageEntry page);
ui::Task chapter_info_task(std::string manga_title, Chapter chapter);
// The rows, or when the job failed the dialog "Information" with one row "Error".
ui::Message information_answer(ui::Joined<InfoRows> rows);

// The save dialogs, then the writing; a dismissed dialog answers "cancelled".
ui::Task save_image_task(PageEntry page);
ui::Task save_chapter_task(std::string manga_title, Chapter chapter);

ui::Task list_manga_pages_task(std::string id, MangaSource source);

ui::Task load_ocr_results_task(std::string id, std::optional<std::uint64_t> chapter);
ui::Task save_ocr_results_task(std::string id, std::optional<std::uint64_t> chapter,
                               OcrResults results);

// The dialog titles and the picker's filter.
inline constexpr const char* pick_folder_title = "Pick manga folder";
inline constexpr const char* pick_file_title = "Pick CBZ/ZIP/CBR/RAR/PDF file";

}  // namespace fg
