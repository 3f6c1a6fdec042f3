/*
 * Runs recognition of one page as a job and folds its outcome into one OcrPageFinished message,
 * which carries the id, chapter key and page index given when the task was made. The reader save
 * passes the open reader's id, chapter and results to the general OCR save task.
 */
#include "app/tasks_ocr.hpp"

#include <utility>

#include "app/tasks.hpp"
#include "app/ui_message.hpp"
#include "ocr/ocr_page.hpp"

namespace fg {

ui::Task ocr_page_task(std::string id, std::optional<std::uint64_t> chapter, std::uint64_t page,
                       PageEntry entry) {
    return ui::Task::job([e = std::move(entry)] { return ocr_page(e); },
                         [id = std::move(id), chapter, page](auto result) mutable {
                             return ocr_page_answer(std::move(id), chapter, page, std::move(result));
                         });
}

ui::Message ocr_page_answer(std::string id, std::optional<std::uint64_t> chapter, std::uint64_t page,
                            ui::Joined<std::expected<std::vector<OcrBox>, std::string>> result) {
    std::expected<std::vector<OcrBox>, std::string> boxes =
        result ? std::move(*result) : std::unexpected(std::move(result.error()));
    return to_ui(msg::OcrPageFinished{chapter, std::move(boxes), std::move(id), page});
}

ui::Task save_reader_ocr_results(const ReaderState& reader) {
    return save_ocr_results_task(reader.manga_id, reader.chapter, reader.ocr_results);
}

}  // namespace fg
