/*
 * Keeps OCR work and results in ReaderState: a queue of page numbers, at most one page in flight,
 * a map of box lists per page and an optional editor on one box. Pages are queued from the current
 * one onward, one can be moved to the front, and take_next_ocr_page hands out a single page only
 * while none is in flight. Stored or loaded results feed estimate_bubble_colors, which needs both
 * the boxes and the page's decoded image. Edits, hiding and showing address a box by page and
 * index in the results map.
 */
#include "reader/reader_ocr.hpp"

#include <algorithm>
#include <utility>

#include "ocr/paper_ink.hpp"

namespace fg {
namespace {

bool is_queued(const ReaderState& reader, std::uint64_t page) {
    return std::find(reader.ocr_queue.begin(), reader.ocr_queue.end(), page) != reader.ocr_queue.end();
}

// Null for a page without results or an index past its box list.
OcrBox* find_box(ReaderState& reader, std::uint64_t page, std::uint64_t box_index) {
    auto it = reader.ocr_results.find(page);
    if (it == reader.ocr_results.end() || box_index >= it->second.size()) return nullptr;
    return &it->second[box_index];
}

}  // namespace

bool is_reader_chapter(const ReaderState& reader, std::string_view manga_id,
                       std::optional<std::uint64_t> chapter) {
    return reader.manga_id == manga_id && reader.chapter == chapter;
}

void queue_all_pages_for_ocr(ReaderState& reader) {
    const std::uint64_t n = reader.page_count;
    for (std::uint64_t i = 0; i < n; ++i) {
        // Starts at the current page and wraps: with 10 pages and current 7 the order is 7, 8, 9,
        // 0 to 6.
        const std::uint64_t p = (reader.current_page + i) % n;
        // Pages with results, the page in flight and pages already queued are skipped, so repeated
        // calls add no duplicates.
        if (reader.ocr_results.contains(p) || reader.ocr_in_flight == p || is_queued(reader, p)) continue;
        reader.ocr_queue.push_back(p);
    }
}

void prioritise_ocr_page(ReaderState& reader, std::uint64_t page) {
    std::erase(reader.ocr_queue, page);
    // Erasing first leaves the page in the queue at most once; the page in flight is not queued
    // again.
    if (reader.ocr_in_flight == page) return;
    reader.ocr_queue.push_front(page);
}

std::optional<std::uint64_t> take_next_ocr_page(ReaderState& reader) {
    // Only one page is handed out at a time.
    if (reader.ocr_in_flight || reader.ocr_queue.empty()) return std::nullopt;
    const std::uint64_t page = reader.ocr_queue.front();
    reader.ocr_queue.pop_front();
    // A stale index is popped and dropped; nothing is marked in flight, so the next call can go
    // on.
    if (page >= reader.page_count || page >= reader.pages.size()) return std::nullopt;
    reader.ocr_in_flight = page;
    return page;
}

void store_ocr_page(ReaderState& reader, std::uint64_t page, std::vector<OcrBox> boxes) {
    // Replaces any earlier result for the page.
    reader.ocr_results[page] = std::move(boxes);
}

bool accept_loaded_ocr_results(ReaderState& reader, OcrResults loaded) {
    // try_emplace keeps results already held over loaded ones for the same page.
    for (auto& [page, boxes] : loaded) reader.ocr_results.try_emplace(page, std::move(boxes));
    // Queued pages that now have results no longer need OCR.
    std::erase_if(reader.ocr_queue, [&](std::uint64_t p) { return reader.ocr_results.contains(p); });
    bool changed = false;
    std::vector<std::uint64_t> decoded;
    // The keys are copied first so the loop does not walk the decoded map while handing the whole
    // state out for change.
    for (const auto& entry : reader.decoded) decoded.push_back(entry.first);
    // The call comes before `||`, so every page is estimated even after one has changed.
    for (std::uint64_t page : decoded) changed = estimate_bubble_colors(reader, page) || changed;
    return changed;
}

bool begin_bubble_edit(ReaderState& reader, std::uint64_t page, std::uint64_t box_index) {
    const OcrBox* box = find_box(reader, page, box_index);
    if (!box) return false;
    // The editor starts from a copy of the box text, addressed by page and index.
    reader.box_editor = BoxEditor{ui::TextEditorContent(box->text), page, box_index};
    return true;
}

bool cancel_bubble_edit(ReaderState& reader) {
    const bool was_open = reader.box_editor.has_value();
    reader.box_editor.reset();
    return was_open;
}

void perform_bubble_edit(ReaderState& reader, const ui::TextEditorAction& action) {
    if (!reader.box_editor) return;
    BoxEditor& editor = *reader.box_editor;
    editor.content.perform(action);
    // The box is looked up again on each action; if it is gone the edit stays in the editor only.
    OcrBox* box = find_box(reader, editor.page, editor.box_index);
    if (!box) return;
    std::string text = editor.content.text();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    box->text = std::move(text);
}

bool hide_bubble(ReaderState& reader, std::uint64_t page, std::uint64_t box_index) {
    OcrBox* box = find_box(reader, page, box_index);
    if (!box || box->hidden) return false;
    box->hidden = true;
    // Hiding the box under edit also closes its editor.
    if (reader.box_editor && reader.box_editor->page == page && reader.box_editor->box_index == box_index) {
        reader.box_editor.reset();
    }
    return true;
}

bool show_hidden_bubbles(ReaderState& reader, std::uint64_t page) {
    auto it = reader.ocr_results.find(page);
    if (it == reader.ocr_results.end()) return false;
    bool any = false;
    for (OcrBox& box : it->second) {
        // Answers true only when at least one box of the page was hidden.
        any = any || box.hidden;
        box.hidden = false;
    }
    return any;
}

bool estimate_bubble_colors(ReaderState& reader, std::uint64_t page) {
    auto boxes = reader.ocr_results.find(page);
    if (boxes == reader.ocr_results.end()) return false;
    auto image = reader.decoded.find(page);
    // An empty image cannot be sampled, so the page is skipped.
    if (image == reader.decoded.end() || image->second.empty()) return false;
    const ui::ImageHandle& pixels = image->second;
    bool changed = false;
    for (OcrBox& box : boxes->second) {
        // Boxes that already have a paper colour are skipped, so each box is estimated at most
        // once.
        if (box.paper) continue;
        changed = estimate_paper_and_ink(box, pixels.pixels(), pixels.width(), pixels.height()) || changed;
    }
    return changed;
}

}  // namespace fg
