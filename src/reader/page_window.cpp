/*
 * Decides which pages get decoded and which decoded pages are dropped, working on the reader
 * state's decoded map and its fade animations. request_page_window takes the paged-mode range from
 * load_window (or the whole chapter in the strip) and returns the entries not yet decoded.
 * store_page_image inserts an arrived image, restarts its fade and then calls evict_far_pages,
 * which trims the map by distance from the current page. reader_pages_loading answers, per reading
 * mode, whether a page on screen is still missing.
 */
#include "reader/page_window.hpp"

#include <algorithm>
#include <utility>

namespace fg {
namespace {

// Absolute difference taken in the order that cannot wrap an unsigned value.
std::uint64_t distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

bool is_decoded(const ReaderState& reader, std::uint64_t page) {
    return reader.decoded.contains(page);
}

// Bounds indexes by both the page count and the entry list, so reader.pages[i] below stays in
// range even if the two disagree.
std::uint64_t entry_count(const ReaderState& reader) {
    return std::min<std::uint64_t>(reader.page_count, reader.pages.size());
}

}  // namespace

PageRange load_window(const ReaderState& reader) {
    const std::uint64_t c = reader.current_page;
    const std::uint64_t last = reader.page_count == 0 ? 0 : reader.page_count - 1;
    // Written as `last - c < 3` so that c + 3 cannot overflow. Example: current 5 of 20 pages
    // gives 4..8; current 18 gives 17..19; no pages gives 0..0.
    return {c == 0 ? 0 : c - 1, c >= last || last - c < 3 ? last : c + 3};
}

std::vector<PageEntry> request_page_window(const ReaderState& reader) {
    std::vector<PageEntry> wanted;
    const std::uint64_t count = entry_count(reader);
    if (count == 0) return wanted;
    std::uint64_t first = 0;
    std::uint64_t last = count - 1;
    if (reader.reading_mode != ReadingMode::VerticalScroll) {
        const PageRange window = load_window(reader);
        first = window.first;
        // The window is computed from page_count, so it is clamped again to the entries that
        // exist.
        last = std::min(window.last, count - 1);
    }
    for (std::uint64_t i = first; i <= last; ++i) {
        if (!is_decoded(reader, i)) wanted.push_back(reader.pages[i]);
    }
    return wanted;
}

void evict_far_pages(ReaderState& reader) {
    if (reader.reading_mode == ReadingMode::VerticalScroll) return;
    // Each pass removes one page after a full walk of the map, so the loop ends once 8 or fewer
    // remain.
    while (reader.decoded.size() > kMaxDecodedPages) {
        // Ties go to the key met last in the walk; which one that is depends
        // on the hash map and does not matter.
        auto farthest = reader.decoded.begin();
        for (auto it = reader.decoded.begin(); it != reader.decoded.end(); ++it) {
            if (distance(it->first, reader.current_page) >=
                distance(farthest->first, reader.current_page)) {
                farthest = it;
            }
        }
        // The fade is erased first, while `farthest` is still valid; erasing the decoded entry
        // invalidates the iterator and its key.
        reader.page_fades.animations.erase(farthest->first);
        reader.decoded.erase(farthest);
    }
}

bool store_page_image(ReaderState& reader, std::uint64_t page, ui::ImageHandle image, Instant now) {
    if (page >= reader.page_count) return false;
    reader.decoded.insert_or_assign(page, std::move(image));
    // A replaced image restarts its fade as well.
    reader.page_fades.start_animation_by_id(page, now);
    evict_far_pages(reader);
    return true;
}

bool reader_pages_loading(const ReaderState& reader) {
    const std::uint64_t count = reader.page_count;
    if (count == 0) return false;
    const std::uint64_t c = reader.current_page;
    switch (reader.reading_mode) {
        case ReadingMode::SinglePage: return !is_decoded(reader, c);
        case ReadingMode::DoublePage:
            // The next page counts only if it exists: with 10 pages and current 9, only page 9 is
            // checked.
            return !is_decoded(reader, c) || (c + 1 < count && !is_decoded(reader, c + 1));
        case ReadingMode::VerticalScroll: {
            // Count only pages of this chapter, so a stray index cannot hide a missing page.
            const auto held = std::count_if(reader.decoded.begin(), reader.decoded.end(),
                                            [count](const auto& kv) { return kv.first < count; });
            // Example: 12 pages with 11 of indexes 0..11 decoded still reports loading.
            return static_cast<std::uint64_t>(held) < count;
        }
    }
    return false;
}

}  // namespace fg
