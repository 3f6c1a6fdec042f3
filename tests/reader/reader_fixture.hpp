/*
 * Builds small fixtures for the reader tests: images filled with 0xff bytes, chapters of numbered
 * page entries, and reader states in a chosen mode and start page with default preferences
 * otherwise.
 */
#pragma once
// Small readers and images for the reader tests.

#include <cstdint>
#include <string>
#include <vector>

#include "reader/reader_nav.hpp"
#include "ui/image.hpp"

namespace fgtest {

inline ui::ImageHandle image(std::uint32_t width, std::uint32_t height) {
    // Widening to size_t before multiplying keeps width * height * 4 from wrapping in 32 bits.
    return ui::ImageHandle::from_rgba(
        width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0xff));
}

inline std::vector<fg::PageEntry> pages(std::uint64_t count) {
    std::vector<fg::PageEntry> list;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Each entry's index equals its position, which lookups by index rely on.
        list.push_back({fg::FileLocation{"/pages/p" + std::to_string(i) + ".png"}, i});
    }
    return list;
}

inline fg::ReaderState reader(std::uint64_t count, fg::ReadingMode mode = fg::ReadingMode::SinglePage,
                              std::uint64_t start = 0) {
    fg::ReaderPrefs prefs;
    prefs.reading_mode = mode;
    return fg::reader_state_new("m1", "Title", std::nullopt, pages(count), start, 0, 3, prefs);
}

// Marks pages [first, last] decoded with 1 x 1 images.
inline void decode_range(fg::ReaderState& r, std::uint64_t first, std::uint64_t last) {
    for (std::uint64_t i = first; i <= last; ++i) r.decoded[i] = image(1, 1);
}

}  // namespace fgtest
