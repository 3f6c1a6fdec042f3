// Recognition in `update`: the queue, answers of page recognition and saved results.

#include <gtest/gtest.h>

#include "recognition_fixture.hpp"
#include "support/atomic_file.hpp"

namespace {

using namespace rectest;
using fg::Message;
namespace msg = fg::msg;

// Copies the reader's OCR queue front to back into a vector so EXPECT_EQ can compare it. It
// dereferences app.reader, so the app needs an open reader.
std::vector<std::uint64_t> queue(const fg::App& app) {
    return {app.reader->ocr_queue.begin(), app.reader->ocr_queue.end()};
}

// Each case sends one answer to an eight-page reader with page 2 queued. An answer is accepted
// only when its page is the one in flight and its manga id and chapter match the reader. The
// rejected cases differ from that in one field each, including a missing chapter against chapter
// 0.
TEST(RecognitionUpdate, OnlyTheAwaitedPageOfTheOpenChapterIsAccepted) {
    struct Case {
        const char* name;
        msg::OcrPageFinished answer;
        std::optional<std::uint64_t> in_flight;
        bool accepted;
    } cases[] = {
        {"awaited page", finished(6, {box("a")}), 6, true},
        {"another page in flight", finished(4, {box("a")}), 6, false},
        {"nothing in flight", finished(6, {box("a")}), std::nullopt, false},
        {"another chapter", finished(6, {box("a")}, 1), 6, false},
        {"a flat list for a chaptered reader", finished(6, {box("a")}, std::nullopt), 6, false},
        {"another manga", finished(6, {box("a")}, 0, "fedcba9876543210"), 6, false},
    };
    for (Case& c : cases) {
        fg::App app = app_with_reader(8);
        app.reader->ocr_in_flight = c.in_flight;
        app.reader->ocr_queue = {2};
        ui::Task task = fg::update(app, c.answer);
        // Acceptance shows as ocr_results gaining the page. A rejected answer must leave
        // ocr_in_flight as it was and return an empty task.
        EXPECT_EQ(app.reader->ocr_results.contains(c.answer.page), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(app.reader->ocr_in_flight, 2u) << c.name;  // the next page started
            // The returned task yields one save and one answer for page 2, the page taken from the
            // queue. stored() reads the file back, so the save must have reached disk.
            Answers a = answers(task);
            EXPECT_EQ(a.saves, 1) << c.name;
            EXPECT_EQ(a.pages, (std::vector<std::uint64_t>{2})) << c.name;
            EXPECT_EQ(stored().at(6).at(0).text, "a") << c.name;
        } else {
            EXPECT_EQ(app.reader->ocr_in_flight, c.in_flight) << c.name;
            EXPECT_EQ(task.kind(), ui::Task::Kind::None) << c.name;
        }
    }

    // With no reader open, any finished answer is dropped without a task.
    fg::App closed = apptest::fresh_app();  // no reader: dropped
    EXPECT_EQ(fg::update(closed, finished(0, {})).kind(), ui::Task::Kind::None);
}

// Page 1 starts with two boxes, and the answer's single box replaces that list instead of merging
// with it. Turning the overlay off clears the queue but not the running page, so its answer is
// still saved. Nothing is left to start, and ocr_in_flight returns to nullopt.
TEST(RecognitionUpdate, ARecognisedPageReplacesItsListAndIsSavedAfterTheOverlayWentOff) {
    fg::App app = app_with_reader(4);
    app.reader->ocr_results[1] = {box("before"), box("two")};
    fg::update(app, msg::DetectTextOnPage{1});
    ASSERT_EQ(app.reader->ocr_in_flight, 1u);
    fg::update(app, msg::ToggleOcrOverlay{});  // off: the queue empties, the page still runs
    EXPECT_FALSE(app.reader->ocr_overlay);
    Answers a = answers(fg::update(app, finished(1, {box("after")})));
    EXPECT_EQ(app.reader->ocr_results.at(1).size(), 1u);
    EXPECT_EQ(a.saves, 1);
    EXPECT_TRUE(a.pages.empty());  // nothing further started
    EXPECT_EQ(app.reader->ocr_in_flight, std::nullopt);
}

// A failed answer for the in-flight page drops the remaining queue {1, 2, 3} and stores nothing
// for page 0. The overlay stays on, and the notice is "OCR failed: " followed by the error text.
TEST(RecognitionUpdate, AFailureStopsTheQueueWithANotice) {
    fg::App app = app_with_reader(4);
    app.reader->ocr_overlay = true;
    app.reader->ocr_in_flight = 0;
    app.reader->ocr_queue = {1, 2, 3};
    msg::OcrPageFinished failed{0, std::unexpected(std::string("no config dir")), kId, 0};
    EXPECT_EQ(fg::update(app, failed).kind(), ui::Task::Kind::None);
    EXPECT_TRUE(app.reader->ocr_queue.empty());
    EXPECT_EQ(app.reader->ocr_in_flight, std::nullopt);
    EXPECT_FALSE(app.reader->ocr_results.contains(0));
    EXPECT_TRUE(app.reader->ocr_overlay);
    EXPECT_EQ(app.library.notice, "OCR failed: no config dir");
}

// With the current page at 3, toggling on starts that page at once. It queues the other pages that
// have no entry, and page 4 already has an empty one, which gives 0, 1, 2. The page files do not
// exist, so the started page answers with an error.
TEST(RecognitionUpdate, DetectAndToggleFillTheQueueAndStartOnePage) {
    fg::App app = app_with_reader(5);
    app.reader->current_page = 3;
    app.reader->ocr_results[4] = {};
    app.context_menu = fg::ContextMenu{fg::ContextMenu::Page{2, 0}};

    Answers first = answers(fg::update(app, msg::ToggleOcrOverlay{}));
    EXPECT_TRUE(app.reader->ocr_overlay);
    EXPECT_EQ(app.reader->ocr_in_flight, 3u);
    EXPECT_EQ(queue(app), (std::vector<std::uint64_t>{0, 1, 2}));
    ASSERT_EQ(first.pages, (std::vector<std::uint64_t>{3}));
    const auto& answer = std::get<msg::OcrPageFinished>(first.all.front());
    EXPECT_EQ(answer.id, kId);
    EXPECT_EQ(answer.chapter, 0u);
    EXPECT_FALSE(answer.result.has_value());  // the page file is missing

    // Detect on a page while another runs: queued first, nothing new starts.
    EXPECT_EQ(fg::update(app, msg::DetectTextOnPage{2}).kind(), ui::Task::Kind::None);
    // Detect also closes the page context menu, and page 2 moves to the front of the queue: 2, 0,
    // 1.
    EXPECT_FALSE(app.context_menu.has_value());
    EXPECT_EQ(queue(app), (std::vector<std::uint64_t>{2, 0, 1}));

    // The failed answer empties the queue.
    fg::update(app, first.all.front());
    // The notice is checked only by its prefix, because the rest of its text comes from the image
    // loader.
    EXPECT_TRUE(app.reader->ocr_queue.empty());
    EXPECT_EQ(app.library.notice.value_or("").rfind("OCR failed: ", 0), 0u);

    // Without a reader, Detect still closes the context menu and starts nothing.
    fg::App closed = apptest::fresh_app();
    closed.context_menu = fg::ContextMenu{fg::ContextMenu::Page{2, 0}};
    EXPECT_EQ(fg::update(closed, msg::DetectTextOnPage{2}).kind(), ui::Task::Kind::None);
    EXPECT_FALSE(closed.context_menu.has_value());  // closed even without a reader
}

// Page 9 lies past the two-page chapter, so it is neither started nor queued. The page already
// queued (page 1) is not started either, and the queue keeps {1}.
TEST(RecognitionUpdate, AQueuedPageBeyondTheChapterStartsNothing) {
    fg::App app = app_with_reader(2);
    app.reader->ocr_queue = {1};
    EXPECT_EQ(fg::update(app, msg::DetectTextOnPage{9}).kind(), ui::Task::Kind::None);
    EXPECT_EQ(app.reader->ocr_in_flight, std::nullopt);
    EXPECT_EQ(queue(app), (std::vector<std::uint64_t>{1}));
}

// Loaded results for another chapter change nothing. Matching results fill only pages with no
// entry yet. Page 3 keeps its recognised box over the stale one, while page 4 takes the saved box
// and leaves the queue, giving 2, 5.
TEST(RecognitionUpdate, SavedResultsFillOnlyMissingPagesAndLeaveTheQueue) {
    fg::App app = app_with_reader(6);
    app.reader->ocr_results[3] = {box("recognised")};
    app.reader->ocr_queue = {2, 4, 5};
    msg::OcrResultsLoaded loaded{0, kId, {{3, {box("stale")}}, {4, {box("saved")}}}};

    msg::OcrResultsLoaded other = loaded;
    other.chapter = 1;
    EXPECT_EQ(fg::update(app, other).kind(), ui::Task::Kind::None);
    EXPECT_FALSE(app.reader->ocr_results.contains(4));

    EXPECT_EQ(fg::update(app, loaded).kind(), ui::Task::Kind::None);  // nothing decoded: no colours, no save
    EXPECT_EQ(app.reader->ocr_results.at(3).at(0).text, "recognised");
    EXPECT_EQ(app.reader->ocr_results.at(4).at(0).text, "saved");
    EXPECT_EQ(queue(app), (std::vector<std::uint64_t>{2, 5}));

    // A decoded page whose loaded boxes lack colours is estimated and saved.
    fg::App decoded = app_with_reader(6);
    // Page 4 has a decoded 10 by 10 RGBA image, which is 400 bytes. Its loaded boxes have no paper
    // colour, so one is estimated, and the results are saved once, both in memory and in the file.
    decoded.reader->decoded[4] = ui::ImageHandle::from_rgba(10, 10, std::vector<std::uint8_t>(400, 0xff));
    Answers a = answers(fg::update(decoded, loaded));
    EXPECT_EQ(a.saves, 1);
    EXPECT_TRUE(decoded.reader->ocr_results.at(4).at(0).paper.has_value());
    EXPECT_TRUE(stored().at(4).at(0).paper.has_value());
}

// A file saved earlier already holds pages 0 and 1. When page 1 is recognised before
// OcrResultsLoaded arrives, the save must merge with that file, so page 0 survives and page 1
// becomes "new".
TEST(RecognitionUpdate, APageRecognisedBeforeTheFileIsReadKeepsTheStoredPages) {
    // Stored from an earlier session.
    fg::save_ocr_results_for_task(kId, 0, {{0, {box("kept")}}, {1, {box("old")}}}, fg::next_save_order());
    fg::App app = app_with_reader(3);
    app.reader->ocr_in_flight = 1;
    answers(fg::update(app, finished(1, {box("new")})));
    fg::OcrResults file = stored();
    EXPECT_EQ(file.at(0).at(0).text, "kept");
    EXPECT_EQ(file.at(1).at(0).text, "new");

    // The load arrives afterwards: the recognised page wins, the other comes in.
    fg::update(app, msg::OcrResultsLoaded{0, kId, {{0, {box("kept")}}, {1, {box("old")}}}});
    // The late load fills page 0 from the file but does not override page 1, which was just
    // recognised.
    EXPECT_EQ(app.reader->ocr_results.at(0).at(0).text, "kept");
    EXPECT_EQ(app.reader->ocr_results.at(1).at(0).text, "new");
}

}  // namespace
