#pragma once
// The open reader's recognition state: the queue of pages to recognise,
// accepting results, the inline bubble editor, hiding and showing bubbles,
// and the paper and ink colours of boxes read from a results file.
// Operations that can change boxes answer whether they did, so that the
// caller knows when to save the chapter's results file.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ocr/results.hpp"
#include "reader/reader_state.hpp"
#include "ui/text_editor_content.hpp"

namespace fg {

// Whether an answer for (manga id, chapter) belongs to the open reader's chapter.
bool is_reader_chapter(const ReaderState& reader, std::string_view manga_id,
                       std::optional<std::uint64_t> chapter);

// Appends every page without results, not in flight and not queued, starting
// at the current page and wrapping round to the one before it.
void queue_all_pages_for_ocr(ReaderState& reader);

// Moves `page` to the front of the queue (queued even when it has results),
// unless it is the page being recognised, which is then only taken out.
void prioritise_ocr_page(ReaderState& reader, std::uint64_t page);

// With nothing in flight, takes the queue's front and marks it in flight.
// Answers the page when it lies within the chapter; a page beyond it is
// dropped (nothing in flight again) and the rest of the queue waits.
std::optional<std::uint64_t> take_next_ocr_page(ReaderState& reader);

// A recognised page: its boxes replace any earlier list of that page.
void store_ocr_page(ReaderState& reader, std::uint64_t page, std::vector<OcrBox> boxes);

// Saved results of the chapter: pages the reader already holds keep their
// boxes, the others are taken over; queued pages that now have results leave
// the queue; decoded pages get their missing colours. Answers whether any
// box changed.
bool accept_loaded_ocr_results(ReaderState& reader, OcrResults loaded);

// Opens the inline editor on an existing box with its text, replacing any
// open editor; answers false and changes nothing when there is no such box.
bool begin_bubble_edit(ReaderState& reader, std::uint64_t page, std::uint64_t box_index);

// Closes the inline editor; answers whether one was open. The box keeps the
// text the edits wrote into it.
bool cancel_bubble_edit(ReaderState& reader);

// Applies the action to the open editor, then stores its text without
// trailing line feeds in the edited box. Dropped with no editor open.
void perform_bubble_edit(ReaderState& reader, const ui::TextEditorAction& action);

// Hides a shown box (closing the editor when it edits that very box).
// Answers false for a missing or already hidden box.
bool hide_bubble(ReaderState& reader, std::uint64_t page, std::uint64_t box_index);

// Shows every box of the page again; answers whether any was hidden.
bool show_hidden_bubbles(ReaderState& reader, std::uint64_t page);

// Estimates paper and ink for the page's boxes that have no paper colour
// yet, from its decoded image; answers whether any box changed. Nothing
// happens before both the page's results and its image are there.
bool estimate_bubble_colors(ReaderState& reader, std::uint64_t page);

}  // namespace fg
