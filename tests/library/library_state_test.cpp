/*
 * Checks the helpers that change a LibraryState: adding or replacing an entry, removing one,
 * clearing, recording reading progress, telling whether covers are still due, and pruning finished
 * animations. Besides the entries, the state keeps per-id cover data (covers, accents,
 * failed_covers, cover_fades) and hover animations for cards and chapters, and each test checks
 * which of these a helper clears. Duplicate ids are set up on purpose, as entries loaded from disk
 * may repeat an id.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "library/library_state.hpp"

namespace {

using namespace std::chrono_literals;

// The entry's source is /m/<id>, and a non-zero count gives that many chapters named c with no
// pages.
fg::Manga manga(std::string id, std::uint64_t chapters = 0) {
  fg::Manga m;
  m.id = std::move(id);
  m.title = "t";
  m.source = fg::MangaSource::folder("/m/" + m.id);
  if (chapters) m.chapters = std::vector<fg::Chapter>(chapters, fg::Chapter{"c", {}});
  return m;
}

std::vector<std::string> ids(const fg::LibraryState& s) {
  std::vector<std::string> out;
  for (const auto& m : s.entries) out.push_back(m.id);
  return out;
}

TEST(LibraryState, UpsertReplacesInPlaceResettingProgressOrAppends) {
  fg::LibraryState s;
  const auto t0 = fg::Clock::now();
  s.entries = {manga("a", 2), manga("b"), manga("a")};  // a duplicate from disk
  s.entries[0].last_read_page = 7;
  s.entries[0].last_read_chapter = 1;
  s.failed_covers.insert("a");
  s.card_hover.animate_by_name("b", true, t0);

  auto fresh = manga("a");
  fresh.title = "new";
  // Only the first entry with the id is replaced, and it takes the new value with its zero
  // progress; the failed-cover mark and every card hover are cleared.
  fg::upsert_library_entry(s, fresh);
  EXPECT_EQ(ids(s), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(s.entries[0].title, "new");
  EXPECT_EQ(s.entries[0].last_read_page, 0u);
  EXPECT_FALSE(s.entries[0].last_read_chapter);
  EXPECT_FALSE(s.failed_covers.contains("a"));
  EXPECT_TRUE(s.card_hover.empty());

  // An id not yet present is appended at the end.
  fg::upsert_library_entry(s, manga("c"));
  EXPECT_EQ(ids(s), (std::vector<std::string>{"a", "b", "a", "c"}));
}

TEST(LibraryState, RemoveTakesEveryCopyAndItsCoverState) {
  fg::LibraryState s;
  const auto t0 = fg::Clock::now();
  s.entries = {manga("a"), manga("b"), manga("a")};
  s.covers["a"] = {};
  s.accents["a"] = fg::Rgb{1, 2, 3};
  s.failed_covers.insert("a");
  s.cover_fades.start_animation_by_name("a", t0);
  s.cover_fades.start_animation_by_name("b", t0);
  s.chapter_hover.animate_by_id(0, true, t0);
  s.card_hover.animate_by_name("b", true, t0);

  // Every copy with the id is removed, along with its cover, accent, failed mark and fade. All
  // card hovers are cleared, but chapter hovers are kept.
  fg::remove_library_entry(s, "a");
  EXPECT_EQ(ids(s), std::vector<std::string>{"b"});
  EXPECT_FALSE(s.covers.contains("a"));
  EXPECT_FALSE(s.accents.contains("a"));
  EXPECT_FALSE(s.failed_covers.contains("a"));
  EXPECT_FALSE(s.cover_fades.contains("a"));
  EXPECT_TRUE(s.cover_fades.contains("b"));
  EXPECT_TRUE(s.card_hover.empty());
  EXPECT_EQ(s.chapter_hover.size(), 1u);

  // An unknown id changes nothing but the card hovers.
  s.card_hover.animate_by_name("b", true, t0);
  fg::remove_library_entry(s, "zz");
  EXPECT_EQ(ids(s), std::vector<std::string>{"b"});
  EXPECT_TRUE(s.card_hover.empty());
}

TEST(LibraryState, ClearKeepsChapterHoversAndNotice) {
  fg::LibraryState s;
  const auto t0 = fg::Clock::now();
  s.entries = {manga("a")};
  s.covers["a"] = {};
  s.accents["a"] = {};
  s.failed_covers.insert("x");
  s.notice = "hello";
  s.card_hover.animate_by_name("a", true, t0);
  s.cover_fades.start_animation_by_name("a", t0);
  s.chapter_hover.animate_by_id(3, true, t0);
  // Clearing empties the entries, every per-id collection and the card and fade animations, but
  // keeps the chapter hovers and the notice text.
  fg::clear_library(s);
  EXPECT_TRUE(s.entries.empty() && s.covers.empty() && s.accents.empty() && s.failed_covers.empty());
  EXPECT_TRUE(s.card_hover.empty() && s.cover_fades.empty());
  EXPECT_TRUE(s.chapter_hover.contains(3));
  EXPECT_EQ(s.notice, "hello");
}

TEST(LibraryState, ReadingProgress) {
  fg::LibraryState s;
  s.entries = {manga("a", 2), manga("a", 2)};
  // Chapter 1's page is set and last_read_chapter follows it, while the manga-level page stays 0.
  fg::record_reading_progress(s, "a", 1, 5);
  EXPECT_EQ((*s.entries[0].chapters)[1].last_read_page, 5u);
  EXPECT_EQ(s.entries[0].last_read_chapter, 1u);
  EXPECT_EQ(s.entries[0].last_read_page, 0u);
  EXPECT_EQ((*s.entries[1].chapters)[1].last_read_page, 0u);  // only the first copy

  // A chapter index equal to the count changes nothing, not even the chapter.
  fg::record_reading_progress(s, "a", 2, 9);
  EXPECT_EQ(s.entries[0].last_read_chapter, 1u);

  fg::set_last_read_page(s, "a", 42);  // chapters or not, no bound check
  EXPECT_EQ(s.entries[0].last_read_page, 42u);
  // Unknown ids are ignored without any failure.
  fg::set_last_read_page(s, "missing", 1);
  fg::record_reading_progress(s, "missing", 0, 1);

  s.entries = {manga("flat")};
  // A manga without chapters gets no chapter index.
  fg::record_reading_progress(s, "flat", 0, 3);
  EXPECT_FALSE(s.entries[0].last_read_chapter);
}

TEST(LibraryState, CoversPending) {
  fg::LibraryState s;
  // Covers are pending while some entry has neither a loaded cover nor a failed mark, so an empty
  // library has none pending.
  EXPECT_FALSE(fg::covers_pending(s));
  s.entries = {manga("a"), manga("b")};
  EXPECT_TRUE(fg::covers_pending(s));
  s.covers["a"] = {};
  EXPECT_TRUE(fg::covers_pending(s));
  s.failed_covers.insert("b");
  EXPECT_FALSE(fg::covers_pending(s));
}

TEST(LibraryState, PruneDropsFinishedFadesButKeepsHeldHovers) {
  fg::LibraryState s;
  const auto t0 = fg::Clock::now();
  s.cover_fades.start_animation_by_name("a", t0);
  s.card_hover.animate_by_name("held", true, t0);
  s.card_hover.animate_by_name("left", true, t0);
  s.card_hover.animate_by_name("left", false, t0 + 80ms);
  s.chapter_hover.animate_by_id(1, true, t0);

  // At 100 ms the fade started at t0 has not finished, and the card released at 80 ms is still
  // animating back.
  fg::prune_library_animations(s, t0 + 100ms);
  EXPECT_TRUE(s.cover_fades.contains("a"));
  EXPECT_TRUE(s.card_hover.contains("left"));  // still fading back

  // By one second the finished fade and the released hover are pruned, while hovers still held, on
  // a card or a chapter, stay however old they are.
  fg::prune_library_animations(s, t0 + 1s);
  EXPECT_FALSE(s.cover_fades.contains("a"));
  EXPECT_TRUE(s.card_hover.contains("held"));
  EXPECT_FALSE(s.card_hover.contains("left"));
  EXPECT_TRUE(s.chapter_hover.contains(1));
}

}  // namespace
