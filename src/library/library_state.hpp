#pragma once
// The library part of the application state, and the in-memory operations
// that update and the subscription call on it. Nothing here touches the disk.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "library/manga.hpp"
#include "support/animation.hpp"
#include "support/rgb.hpp"
#include "ui/image.hpp"

namespace fg {

struct LibraryState {
  std::vector<Manga> entries;  // insertion order = card order
  std::optional<std::string> notice;
  AnimationMap<std::string> card_hover{animation_factory_160ms, true};
  AnimationMap<std::string> cover_fades{animation_factory_180ms, false};
  AnimationMap<std::uint64_t> chapter_hover{animation_factory_160ms, true};
  std::map<std::string, ui::ImageHandle, std::less<>> covers;
  std::map<std::string, Rgb, std::less<>> accents;
  std::set<std::string, std::less<>> failed_covers;
};

// The first entry with that id (ids compare as exact bytes).
Manga* find_manga(LibraryState& state, std::string_view id);
const Manga* find_manga(const LibraryState& state, std::string_view id);

// Replaces the first entry with the same id in place, else appends. Clears the
// id's failed-cover mark and every card hover.
void upsert_library_entry(LibraryState& state, Manga manga);

// Removes every entry with that id and its cover, accent, failed mark and fade.
void remove_library_entry(LibraryState& state, std::string_view id);

// Empties entries, covers, accents, failed marks, card hovers and cover fades;
// chapter hovers and the notice stay.
void clear_library(LibraryState& state);

void set_last_read_page(LibraryState& state, std::string_view id, std::uint64_t page);

// Sets the chapter's page and the entry's last chapter when the chapter exists.
void record_reading_progress(LibraryState& state, std::string_view id, std::uint64_t chapter,
                             std::uint64_t page);

// True while some entry has neither a cover nor a failed mark.
bool covers_pending(const LibraryState& state);

void prune_library_animations(LibraryState& state, Instant at);

}  // namespace fg
