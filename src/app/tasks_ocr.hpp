#pragma once
// Recognition of one page on the blocking pool, and the save of the open
// reader's recognised text.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "manga/page.hpp"
#include "ocr/results.hpp"
#include "reader/reader_state.hpp"
#include "ui/runtime/task.hpp"

namespace fg {

// Decodes the page again from its source and recognises it; answers one
// `OcrPageFinished` with the chapter key and page index it was given.
ui::Task ocr_page_task(std::string id, std::optional<std::uint64_t> chapter, std::uint64_t page,
                       PageEntry entry);

// The answer: the boxes or the recognition's error, or the runtime's failure
// text when the job itself failed.
ui::Message ocr_page_answer(std::string id, std::optional<std::uint64_t> chapter, std::uint64_t page,
                            ui::Joined<std::expected<std::vector<OcrBox>, std::string>> result);

// Saves a copy of the reader's whole results map to its chapter's file.
ui::Task save_reader_ocr_results(const ReaderState& reader);

}  // namespace fg
