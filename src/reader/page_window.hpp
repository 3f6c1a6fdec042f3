#pragma once
// Which pages to decode and how many decoded pages to keep: the paged modes
// load one page back and three ahead and hold at most 8 decoded pages; the
// vertical strip loads and keeps every page.

#include <cstdint>
#include <vector>

#include "manga/page.hpp"
#include "reader/reader_state.hpp"
#include "support/animation.hpp"
#include "ui/image.hpp"

namespace fg {

// Decoded pages kept outside VerticalScroll.
inline constexpr std::size_t kMaxDecodedPages = 8;

// The load window of the paged modes, both ends included.
struct PageRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    friend bool operator==(const PageRange&, const PageRange&) = default;
};
// current - 1 (not below 0) to current + 3 (not past the last page).
PageRange load_window(const ReaderState& reader);

// `request_page_window`: the entries to load, one job each, in ascending page
// order: every undecoded page in VerticalScroll, else every undecoded page of
// the load window. Loads still running are not remembered, so their pages
// come again. Empty when there is nothing to load.
std::vector<PageEntry> request_page_window(const ReaderState& reader);

// Outside VerticalScroll, drops the page farthest from the current one (and
// its fade) until at most 8 remain.
void evict_far_pages(ReaderState& reader);

// A decoded page arrived: stores it (replacing an earlier copy), starts its
// fade-in at `now` and evicts. An index outside the page list (an answer for
// a reader that was replaced) is dropped; answers whether it was stored.
bool store_page_image(ReaderState& reader, std::uint64_t page, ui::ImageHandle image, Instant now);

// Whether a page the reader shows is still undecoded (keeps frames coming
// for the loading placeholders).
bool reader_pages_loading(const ReaderState& reader);

}  // namespace fg
