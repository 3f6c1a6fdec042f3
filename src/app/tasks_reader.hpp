#pragma once
// The reader's page loads: one heavy-lane job per page, each answering one
// `PageLoaded` with the page's index.

#include <vector>

#include "manga/page.hpp"
#include "reader/prefs.hpp"
#include "reader/reader_state.hpp"
#include "ui/runtime/task.hpp"

namespace fg {

// Decodes the page on the pool and answers its RGBA handle, the decoder's
// error text, or the runtime's failure text when the job itself failed.
ui::Task load_page_task(PageEntry entry);

// One load per entry, in the given order; none for an empty list.
ui::Task load_pages_task(const std::vector<PageEntry>& entries);

// Writes "prefs.json" with a copy of `prefs`.
ui::Task save_prefs(const ReaderPrefs& prefs);

// Writes the open chapter's results file with a copy of all its results.
ui::Task save_ocr_results(const ReaderState& reader);

}  // namespace fg
