// The reader's recognition queue, box edits, hiding and colour estimation.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "reader/reader_ocr.hpp"
#include "ui/image.hpp"

namespace {

using fg::OcrBox;
using fg::ReaderState;
namespace action = ui::action;
namespace edit = ui::edit;

// Builds a reader on manga "m1", chapter 0, with `pages` entries at /pages/p0.png, /pages/p1.png,
// and so on, each paired with its index. page_count matches the entries and `current` becomes the
// open page.
ReaderState reader(std::uint64_t pages, std::uint64_t current = 0) {
    ReaderState r;
    r.manga_id = "m1";
    r.chapter = 0;
    for (std::uint64_t i = 0; i < pages; ++i) {
        r.pages.push_back({fg::FileLocation{"/pages/p" + std::to_string(i) + ".png"}, i});
    }
    r.page_count = pages;
    r.current_page = current;
    return r;
}

// Every box covers the same 6 x 6 square from (2, 2), so each one lies over the black mark drawn
// by page_image. The tests vary only the text and the hidden flag.
OcrBox box(std::string text, bool hidden = false) {
    OcrBox b;
    b.x = 2;
    b.y = 2;
    b.w = 6;
    b.h = 6;
    b.text = std::move(text);
    b.hidden = hidden;
    return b;
}

// A white 10 x 10 page with a black 2 x 2 mark under the boxes.
ui::ImageHandle page_image() {
    // 10 x 10 pixels at four bytes each, all 0xff, give an opaque white page. The loop below
    // clears only the three colour channels, so the 2 x 2 mark at (4, 4)-(5, 5) stays opaque.
    std::vector<std::uint8_t> px(10 * 10 * 4, 0xff);
    for (int y = 4; y < 6; ++y)
        for (int x = 4; x < 6; ++x)
            for (int c = 0; c < 3; ++c) px[(y * 10 + x) * 4 + c] = 0;
    return ui::ImageHandle::from_rgba(10, 10, std::move(px));
}

// Copies the queue into a vector so gtest can compare it in order against a brace list.
std::vector<std::uint64_t> queue(const ReaderState& r) { return {r.ocr_queue.begin(), r.ocr_queue.end()}; }

// Traces the expected order. Filling starts at current page 4 and wraps round the chapter. Page 5
// is skipped because it is in flight, and pages 3 and 7 because they have results; an empty result
// list counts as known. That leaves 4, 6, 8, 9, 0, 1, 2.
TEST(ReaderOcrQueue, FillingStartsAtTheCurrentPageAndSkipsKnownPages) {
    ReaderState r = reader(10, 4);
    r.ocr_results[3] = {};
    r.ocr_results[7] = {box("a")};
    r.ocr_in_flight = 5;
    fg::queue_all_pages_for_ocr(r);
    EXPECT_EQ(queue(r), (std::vector<std::uint64_t>{4, 6, 8, 9, 0, 1, 2}));
    fg::queue_all_pages_for_ocr(r);  // queued pages are not queued twice
    EXPECT_EQ(queue(r).size(), 7u);

    // A chapter with no pages leaves the queue empty.
    ReaderState none = reader(0);
    fg::queue_all_pages_for_ocr(none);
    EXPECT_TRUE(none.ocr_queue.empty());
}

// The queue starts as {2, 5, 8} and page 4 holds results. Page 8 is moved to the front. Page 5,
// while in flight, is removed and not put back. Page 4 is prepended even though it already has
// results.
TEST(ReaderOcrQueue, PrioritisingMovesToTheFrontUnlessInFlight) {
    struct Case {
        std::uint64_t page;
        std::optional<std::uint64_t> in_flight;
        std::vector<std::uint64_t> expect;
    } cases[] = {
        {8, std::nullopt, {8, 2, 5}},
        {5, 5, {2, 8}},
        {4, std::nullopt, {4, 2, 5, 8}},  // a page with results is recognised again
    };
    for (const Case& c : cases) {
        ReaderState r = reader(10);
        r.ocr_results[4] = {box("x")};
        r.ocr_queue = {2, 5, 8};
        r.ocr_in_flight = c.in_flight;
        fg::prioritise_ocr_page(r, c.page);
        EXPECT_EQ(queue(r), c.expect) << c.page;
    }
}

// Each call inspects only the front page. Page 7 is not below page_count 3, so it is dropped and
// the call returns nothing without trying page 1. While page 1 is in flight, further calls return
// nothing and leave page 2 queued.
TEST(ReaderOcrQueue, TakingTheFrontMarksItInFlight) {
    ReaderState r = reader(3);
    r.ocr_queue = {7, 1, 2};  // 7 lies beyond the chapter
    EXPECT_EQ(fg::take_next_ocr_page(r), std::nullopt);
    EXPECT_EQ(r.ocr_in_flight, std::nullopt);
    EXPECT_EQ(queue(r), (std::vector<std::uint64_t>{1, 2}));  // the rest waits for the next call

    EXPECT_EQ(fg::take_next_ocr_page(r), 1u);
    EXPECT_EQ(r.ocr_in_flight, 1u);
    EXPECT_EQ(fg::take_next_ocr_page(r), std::nullopt);  // one page at a time
    EXPECT_EQ(queue(r), (std::vector<std::uint64_t>{2}));
}

// Loaded results fill only pages missing from ocr_results. Page 3 keeps its recognised box and
// page 4 its empty list. Page 2 takes the saved box and leaves the queue. The call returns false
// because no page has a decoded image to colour.
TEST(ReaderOcrResults, LoadedPagesNeverReplaceHeldOnes) {
    ReaderState r = reader(6);
    r.ocr_results[3] = {box("recognised")};
    r.ocr_results[4] = {};  // recognised without text
    r.ocr_queue = {1, 2, 5};
    fg::OcrResults loaded{{3, {box("stale")}}, {4, {box("stale")}}, {2, {box("saved")}}};
    EXPECT_FALSE(fg::accept_loaded_ocr_results(r, loaded));  // nothing decoded: no colours
    EXPECT_EQ(r.ocr_results.at(3).at(0).text, "recognised");
    EXPECT_TRUE(r.ocr_results.at(4).empty());
    EXPECT_EQ(r.ocr_results.at(2).at(0).text, "saved");
    EXPECT_EQ(queue(r), (std::vector<std::uint64_t>{1, 5}));
}

// Colours need both a decoded image and results. The box without paper gets white paper, which is
// the page colour, plus an ink. The box whose paper was preset keeps it, and its ink stays empty.
// Once every box has paper, a further estimate reports no change.
TEST(ReaderOcrColours, EstimatedOnlyWithResultsAndImageAndNoPaperYet) {
    ReaderState r = reader(3);
    r.decoded[0] = page_image();
    EXPECT_FALSE(fg::estimate_bubble_colors(r, 0));  // image before its results: nothing
    EXPECT_FALSE(fg::estimate_bubble_colors(r, 1));  // neither

    // Results loaded later: the boxes without paper are estimated then.
    OcrBox coloured = box("b");
    coloured.paper = fg::Rgb{1, 2, 3};
    EXPECT_TRUE(fg::accept_loaded_ocr_results(r, {{0, {box("a"), coloured}}}));
    const auto& boxes = r.ocr_results.at(0);
    EXPECT_EQ(boxes[0].paper, (fg::Rgb{255, 255, 255}));
    EXPECT_TRUE(boxes[0].ink.has_value());
    EXPECT_EQ(boxes[1].paper, (fg::Rgb{1, 2, 3}));  // left alone, ink included
    EXPECT_FALSE(boxes[1].ink.has_value());

    // Every box coloured now: a later arrival of the image reports no change.
    EXPECT_FALSE(fg::estimate_bubble_colors(r, 0));
}

// Each case opens an editor on box 1, whose text is "abc", and stores the editor text with
// trailing line feeds stripped. The cursor starts at the beginning, so Right then Enter gives
// "a\nbc". Box 0 must never change.
TEST(ReaderOcrEdits, TextReachesTheBoxWithoutTrailingLineFeeds) {
    auto type = [](std::string s) -> ui::TextEditorAction { return action::Edit{edit::Insert{std::move(s)}}; };
    const ui::TextEditorAction enter = action::Edit{edit::Enter{}};
    const ui::TextEditorAction end = action::Move{ui::Motion::DocumentEnd};
    struct Case {
        const char* name;
        std::vector<ui::TextEditorAction> actions;
        const char* box_text;
    } cases[] = {
        {"typed character", {end, type("!")}, "abc!"},
        {"line feed at the end is not stored", {end, enter}, "abc"},
        {"several trailing line feeds", {end, enter, enter}, "abc"},
        {"line feed in the middle stays", {action::Move{ui::Motion::Right}, enter}, "a\nbc"},
        {"break at the end followed by text", {end, enter, type("d")}, "abc\nd"},
    };
    for (const Case& c : cases) {
        ReaderState r = reader(2);
        r.ocr_results[1] = {box("zero"), box("abc")};
        ASSERT_TRUE(fg::begin_bubble_edit(r, 1, 1));
        for (const auto& a : c.actions) fg::perform_bubble_edit(r, a);
        EXPECT_EQ(r.ocr_results.at(1).at(1).text, c.box_text) << c.name;
        EXPECT_EQ(r.ocr_results.at(1).at(0).text, "zero") << c.name;
    }
}

// With no editor open, cancel returns false and actions are dropped. A failed begin leaves the
// open editor as it was. Once its box is gone, actions still change the editor text, so "x" typed
// at the start gives "xc", but no box is written.
TEST(ReaderOcrEdits, OpeningClosingAndVanishedBoxes) {
    ReaderState r = reader(3);
    r.ocr_results[0] = {box("a"), box("b"), box("c")};
    EXPECT_FALSE(fg::cancel_bubble_edit(r));
    fg::perform_bubble_edit(r, action::Edit{edit::Insert{"x"}});  // no editor: dropped
    EXPECT_EQ(r.ocr_results.at(0).at(0).text, "a");

    ASSERT_TRUE(fg::begin_bubble_edit(r, 0, 2));
    EXPECT_EQ(r.box_editor->content.text(), "c");
    EXPECT_FALSE(fg::begin_bubble_edit(r, 1, 0));  // page without results
    EXPECT_FALSE(fg::begin_bubble_edit(r, 0, 5));  // no box 5
    ASSERT_TRUE(r.box_editor.has_value());
    EXPECT_EQ(r.box_editor->box_index, 2u);  // the open editor is untouched

    // The box disappears (the page was recognised again): the editor edits, no box changes.
    r.ocr_results[0] = {box("new")};
    fg::perform_bubble_edit(r, action::Edit{edit::Insert{"x"}});
    EXPECT_EQ(r.box_editor->content.text(), "xc");
    EXPECT_EQ(r.ocr_results.at(0).at(0).text, "new");

    EXPECT_TRUE(fg::cancel_bubble_edit(r));
    EXPECT_FALSE(r.box_editor.has_value());
}

// hide_bubble returns true only when a shown box becomes hidden; hiding the box being edited also
// closes the editor. show_hidden_bubbles returns true only if the page had a hidden box.
TEST(ReaderOcrBubbles, HideAndShowAnswerWhetherABoxChanged) {
    ReaderState r = reader(3);
    r.ocr_results[0] = {box("a"), box("b"), box("c", true)};
    r.ocr_results[1] = {box("d")};
    EXPECT_FALSE(fg::hide_bubble(r, 0, 2));  // already hidden
    EXPECT_FALSE(fg::hide_bubble(r, 0, 3));  // no such box
    EXPECT_FALSE(fg::hide_bubble(r, 2, 0));  // page without results

    ASSERT_TRUE(fg::begin_bubble_edit(r, 0, 0));
    EXPECT_TRUE(fg::hide_bubble(r, 0, 1));  // another box: the editor stays
    EXPECT_TRUE(r.box_editor.has_value());
    EXPECT_TRUE(fg::hide_bubble(r, 0, 0));  // the edited box: the editor closes
    EXPECT_FALSE(r.box_editor.has_value());

    EXPECT_FALSE(fg::show_hidden_bubbles(r, 1));  // nothing hidden
    EXPECT_FALSE(fg::show_hidden_bubbles(r, 2));  // no entry
    EXPECT_TRUE(fg::show_hidden_bubbles(r, 0));
    for (const OcrBox& b : r.ocr_results.at(0)) EXPECT_FALSE(b.hidden);
}

// Both the manga id and the optional chapter must match. A missing chapter matches only a missing
// chapter, never chapter 0.
TEST(ReaderOcrResults, ChapterKeysMatchExactly) {
    ReaderState r = reader(1);
    EXPECT_TRUE(fg::is_reader_chapter(r, "m1", 0));
    EXPECT_FALSE(fg::is_reader_chapter(r, "m1", 1));
    EXPECT_FALSE(fg::is_reader_chapter(r, "m1", std::nullopt));
    EXPECT_FALSE(fg::is_reader_chapter(r, "m2", 0));
    r.chapter.reset();
    EXPECT_TRUE(fg::is_reader_chapter(r, "m1", std::nullopt));
    EXPECT_FALSE(fg::is_reader_chapter(r, "m1", 0));
}

}  // namespace
