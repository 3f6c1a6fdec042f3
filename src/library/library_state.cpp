/*
 * Updates the in-memory library: a vector of entries searched by id, plus per-id maps for covers,
 * accents, failed-cover marks and cover fades, and hover animations. Removing an entry clears its
 * id from each of those maps. Upserting clears only the failed mark and keeps any cover and
 * accent. Both change every card hover. covers_pending compares entries against the covers and
 * failed marks to tell whether cover work is still due.
 */
#include "library/library_state.hpp"

#include <algorithm>

namespace fg {

Manga* find_manga(LibraryState& state, std::string_view id) {
  // Linear search; with duplicate ids only the first entry is found.
  auto it = std::find_if(state.entries.begin(), state.entries.end(),
                         [&](const Manga& m) { return m.id == id; });
  return it == state.entries.end() ? nullptr : &*it;
}

const Manga* find_manga(const LibraryState& state, std::string_view id) {
  // The const_cast is harmless because the mutable overload only searches.
  return find_manga(const_cast<LibraryState&>(state), id);
}

void upsert_library_entry(LibraryState& state, Manga manga) {
  // Dropping the failed mark makes covers_pending true again for an entry without a cover, so its
  // cover is tried anew; an existing cover and accent stay.
  if (auto it = state.failed_covers.find(manga.id); it != state.failed_covers.end())
    state.failed_covers.erase(it);
  state.card_hover.clear();
  if (Manga* existing = find_manga(state, manga.id)) *existing = std::move(manga);
  else state.entries.push_back(std::move(manga));
}

namespace {

template <class Map>
void erase_key(Map& map, std::string_view key) {
  if (auto it = map.find(key); it != map.end()) map.erase(it);
}

}  // namespace

void remove_library_entry(LibraryState& state, std::string_view id) {
  // Removes every duplicate with that id, unlike find_manga, which sees only the first.
  std::erase_if(state.entries, [&](const Manga& m) { return m.id == id; });
  erase_key(state.covers, id);
  erase_key(state.accents, id);
  erase_key(state.failed_covers, id);
  // Chapter hovers are keyed by number, not by id, and are left alone.
  erase_key(state.cover_fades.animations, id);
  state.card_hover.clear();
}

void clear_library(LibraryState& state) {
  state.entries.clear();
  state.covers.clear();
  state.accents.clear();
  state.failed_covers.clear();
  state.card_hover.clear();
  state.cover_fades.clear();
}

void set_last_read_page(LibraryState& state, std::string_view id, std::uint64_t page) {
  // An unknown id is ignored.
  if (Manga* m = find_manga(state, id)) m->last_read_page = page;
}

void record_reading_progress(LibraryState& state, std::string_view id, std::uint64_t chapter,
                             std::uint64_t page) {
  Manga* m = find_manga(state, id);
  // A flat manga or an index past the end, e.g. chapter 3 of 3 chapters, changes nothing.
  if (!m || !m->chapters || chapter >= m->chapters->size()) return;
  (*m->chapters)[chapter].last_read_page = page;
  m->last_read_chapter = chapter;
}

bool covers_pending(const LibraryState& state) {
  // An empty library gives false.
  return std::any_of(state.entries.begin(), state.entries.end(), [&](const Manga& m) {
    return !state.covers.contains(m.id) && !state.failed_covers.contains(m.id);
  });
}

void prune_library_animations(LibraryState& state, Instant at) {
  state.card_hover.prune(at);
  state.cover_fades.prune(at);
  state.chapter_hover.prune(at);
}

}  // namespace fg
