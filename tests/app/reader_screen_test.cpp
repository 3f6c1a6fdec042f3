// The reader screen: its labels, which chapter buttons it offers, the page
// layouts drawn offscreen (written to the build folder for review), and the
// messages its controls publish.

#include <gtest/gtest.h>

#include "app/reader_screen.hpp"
#include "reader/reader_nav.hpp"
#include "views_fixture.hpp"

namespace {

using fg::ReadingMode;
using fgtest::ViewHost;
namespace msg = fg::msg;

// Page entries with made-up paths and indices 0 to n − 1.
std::vector<fg::PageEntry> pages(std::size_t n) {
    std::vector<fg::PageEntry> list;
    for (std::size_t i = 0; i < n; ++i) list.push_back({fg::FileLocation{"/p/" + std::to_string(i)}, i});
    return list;
}

// Builds a reader of n made-up pages in the given mode, starting at page start; by default it is
// chapter 1 of a count of 3, and only reading_mode differs from the default prefs.
fg::ReaderState reader(std::size_t n, ReadingMode mode, std::uint64_t start = 0,
                       std::optional<std::uint64_t> chapter = 1, std::optional<std::uint64_t> count = 3) {
    fg::ReaderPrefs prefs;
    prefs.reading_mode = mode;
    return fg::reader_state_new("m", "Title", std::string("Chapter 2"), pages(n), start, chapter, count, prefs);
}

// A solid page with a dark frame, so that page edges show in the shots.
ui::ImageHandle page_image(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Four bytes per pixel, RGBA, row after row; the outer 6 pixels on every side get the dark
    // frame value 30, and alpha is always 255.
    std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const bool frame = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
            std::uint8_t* p = &px[(std::size_t{y} * w + x) * 4];
            p[0] = frame ? 30 : r;
            p[1] = frame ? 30 : g;
            p[2] = frame ? 30 : b;
            p[3] = 255;
        }
    return ui::ImageHandle::from_rgba(w, h, std::move(px));
}

std::array<std::uint8_t, 3> pixel(const ui::ImageHandle& image, float x, float y) {
    // Row-major RGBA offset, (y × width + x) × 4, with the coordinates cut to whole pixels; alpha
    // is not returned.
    const std::size_t i = (static_cast<std::size_t>(y) * image.width() + static_cast<std::size_t>(x)) * 4;
    auto px = image.pixels();
    return {px[i], px[i + 1], px[i + 2]};
}

TEST(ReaderScreenLabels, TitlesAreCutByCharacters) {
    // truncate_chars counts characters, not bytes: the six-character Japanese title is cut after
    // three, and the ellipsis is added only when something was dropped.
    EXPECT_EQ(fg::truncate_chars(std::string(61, 'a'), 60), std::string(60, 'a') + "…");
    EXPECT_EQ(fg::truncate_chars(std::string(60, 'a'), 60), std::string(60, 'a'));
    EXPECT_EQ(fg::truncate_chars("ワンパンマン", 3), "ワンパ…");
    EXPECT_EQ(fg::truncate_chars("ワンパ", 3), "ワンパ");

    fg::ReaderState r = reader(3, ReadingMode::SinglePage);
    r.title = std::string(40, 't');
    r.subtitle = std::string(10, 's');
    fg::TitleParts parts = fg::title_parts(r);
    // With a subtitle, the title is cut to 32 characters plus an ellipsis; without one, all 40
    // stay and the separator is empty.
    EXPECT_EQ(parts.title, std::string(32, 't') + "…");
    EXPECT_EQ(parts.separator, " / ");
    EXPECT_EQ(parts.subtitle, std::string(10, 's'));
    r.subtitle.reset();
    EXPECT_EQ(fg::title_parts(r).title, std::string(40, 't'));
    EXPECT_TRUE(fg::title_parts(r).separator.empty());
}

TEST(ReaderScreenLabels, ZoomRoundsHalfToEven) {
    const std::vector<std::pair<float, std::string>> cases = {
        {1.25f, "125%"}, {0.8f, "80%"}, {0.512f, "51%"}, {0.32768f, "33%"}, {3.814697265625f, "381%"},
        {4.0f, "400%"}, {0.25f, "25%"}, {0.125f, "12%"}, {0.135f, "14%"},
    };
    // Percentages round half to even: 0.125 is exactly 12.5 and gives 12, while 0.32768 gives
    // 32.768 and so 33.
    for (const auto& [zoom, label] : cases) EXPECT_EQ(fg::zoom_label(zoom), label) << zoom;
}

TEST(ReaderScreenLabels, CountersAndRecognitionProgress) {
    fg::ReaderState empty = reader(0, ReadingMode::SinglePage);
    // With no pages the counter still shows page 1; in double mode, starting at the last index 19
    // shows 20.
    EXPECT_EQ(fg::page_counter_label(empty), "1 / 0");
    fg::ReaderState paged = reader(20, ReadingMode::DoublePage, 19);
    EXPECT_EQ(fg::page_counter_label(paged), "20 / 20");
    fg::ReaderState strip = reader(40, ReadingMode::VerticalScroll);
    for (std::uint64_t i = 0; i < 12; ++i) strip.decoded[i] = page_image(8, 8, 1, 1, 1);
    strip.decoded[99] = page_image(8, 8, 1, 1, 1);  // a stray index counts up to the page count only
    // In the vertical strip the counter counts decoded pages, capped at the page count: 12 in
    // range plus the stray 99 gives 13, which is below 40.
    EXPECT_EQ(fg::page_counter_label(strip), "13 / 40 loaded");

    fg::ReaderState ocr = reader(20, ReadingMode::SinglePage);
    EXPECT_EQ(fg::ocr_toggle_label(ocr), "OCR");
    ocr.ocr_results[0] = {fg::OcrBox{}};
    ocr.ocr_results[4] = {};  // recognised, no text: counts
    ocr.ocr_results[7] = {fg::OcrBox{}};
    ocr.ocr_in_flight = 8;
    // Progress shows while a page is in flight or queued, and it counts recognised pages including
    // those with no boxes: pages 0, 4 and 7 give 3 of 20.
    EXPECT_EQ(fg::ocr_toggle_label(ocr), "OCR 3/20");
    ocr.ocr_in_flight.reset();
    ocr.ocr_queue = {9};
    EXPECT_EQ(fg::ocr_toggle_label(ocr), "OCR 3/20");
    ocr.ocr_queue.clear();
    // With nothing in flight or queued, the count is hidden even though results remain.
    EXPECT_EQ(fg::ocr_toggle_label(ocr), "OCR");
}

TEST(ReaderScreenLabels, ChapterButtons) {
    struct Case {
        ReadingMode mode;
        std::uint64_t page;
        std::optional<std::uint64_t> chapter;
        bool top_previous;
        bool bottom_next;
    };
    const std::vector<Case> cases = {
        {ReadingMode::SinglePage, 0, 2, true, false},
        {ReadingMode::SinglePage, 1, 2, false, false},
        {ReadingMode::VerticalScroll, 0, 2, false, false},
        {ReadingMode::SinglePage, 0, 0, false, false},
        {ReadingMode::SinglePage, 9, 1, false, true},
        {ReadingMode::SinglePage, 9, 2, false, false},  // the last chapter
        {ReadingMode::SinglePage, 9, std::nullopt, false, false},
    };
    // Previous chapter shows only in single-page mode on page 0 of a chapter after the first. Next
    // chapter shows only on the last page when the chapter is not the last of the count; with a
    // count of 3 that last chapter is index 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page));
        fg::ReaderState r = reader(10, c.mode, c.page, c.chapter, c.chapter ? std::optional<std::uint64_t>(3)
                                                                             : std::nullopt);
        EXPECT_EQ(fg::shows_top_previous_chapter(r), c.top_previous);
        EXPECT_EQ(fg::shows_bottom_next_chapter(r), c.bottom_next);
    }
    // A chapter without pages counts as being on its last page.
    EXPECT_TRUE(fg::shows_bottom_next_chapter(reader(0, ReadingMode::SinglePage, 0, 0, 3)));
}

class ReaderShots : public ::testing::Test {
protected:
    ViewHost host;
    void SetUp() override {
        // Fixes the app clock so each render sees the same now.
        host.app.now = fg::Instant{} + std::chrono::seconds(100);
        host.app.started_at = host.app.now;
    }
    void open(fg::ReaderState r) { host.app.reader = std::move(r); }
};

TEST_F(ReaderShots, SinglePageCentredWithBubbles) {
    fg::ReaderState r = reader(10, ReadingMode::SinglePage, 0);
    r.title = "ワンパンマン 第一巻";
    r.decoded[0] = page_image(600, 900, 230, 225, 210);
    r.ocr_overlay = true;
    fg::OcrBox box;
    box.x = 200;
    box.y = 150;
    box.w = 160;
    box.h = 220;
    box.text = "吹き出しの文字";
    box.paper = fg::Rgb{255, 255, 255};
    r.ocr_results[0] = {box};
    open(std::move(r));
    // render returns the drawn frame as an image, which the pixel checks below sample.
    const ui::ImageHandle shot = host.render();
    host.shot("reader-single");
    // The page is centred in the area between the bars: its middle is page colour.
    EXPECT_EQ(pixel(shot, 640, 420), (std::array<std::uint8_t, 3>{230, 225, 210}));
    // Beside it lies the black backdrop.
    EXPECT_EQ(pixel(shot, 100, 420), (std::array<std::uint8_t, 3>{0, 0, 0}));

    // The back button and the page area publish their messages.
    auto clicked = host.click({32, 28});
    EXPECT_EQ(fgtest::of_kind<msg::CloseReader>(clicked).size(), 1u);
    // Open hand over the page, closed hand while dragging.
    host.move({640, 420});
    EXPECT_EQ(host.ui().mouse_interaction(), ui::Interaction::Grab);
    // The drag state is set on the reader directly; the next cursor move shows whether the mouse
    // interaction follows it.
    host.app.reader->drag = fg::DragState{fg::DragState::Dragging{{640, 420}}};
    host.move({641, 421});
    EXPECT_EQ(host.ui().mouse_interaction(), ui::Interaction::Grabbing);
    host.app.reader->drag = fg::DragState{};

    // A click on the page publishes PagePressed, while a wheel turn over a single page publishes
    // no ReaderScrolled.
    auto pressed = host.click({640, 420});
    EXPECT_FALSE(fgtest::of_kind<msg::PagePressed>(pressed).empty());
    EXPECT_TRUE(fgtest::of_kind<msg::ReaderScrolled>(host.send(ui::WheelScrolled{ui::WheelScrolled::Unit::Lines, 0, 2}))
                    .empty());
}

TEST_F(ReaderShots, DoublePageRightToLeftAndPlaceholder) {
    fg::ReaderState r = reader(10, ReadingMode::DoublePage, 4);
    r.direction = fg::Direction::RightToLeft;
    r.decoded[4] = page_image(600, 900, 200, 60, 60);
    r.decoded[5] = page_image(600, 900, 60, 60, 200);
    open(std::move(r));
    const ui::ImageHandle shot = host.render();
    host.shot("reader-double-rtl");
    // Page 5 (blue) on the left, page 4 (red) on the right.
    EXPECT_EQ(pixel(shot, 500, 420), (std::array<std::uint8_t, 3>{60, 60, 200}));
    EXPECT_EQ(pixel(shot, 780, 420), (std::array<std::uint8_t, 3>{200, 60, 60}));

    // The next page missing: the current page's placeholder, not half a spread.
    host.app.reader->decoded.erase(5);
    const ui::ImageHandle waiting = host.render();
    host.shot("reader-double-loading");
    // The right-hand sample point is only checked to differ from page 4's red, whatever the
    // placeholder draws there.
    EXPECT_NE(pixel(waiting, 780, 420), (std::array<std::uint8_t, 3>{200, 60, 60}));
}

TEST_F(ReaderShots, VerticalStripWithChapterButtons) {
    fg::ReaderState r = reader(4, ReadingMode::VerticalScroll);
    r.fit_mode = fg::FitMode::FitWidth;
    // Fit width at half zoom, with pages 1 and 3 left undecoded.
    r.zoom = 0.5f;
    r.decoded[0] = page_image(800, 1000, 220, 200, 160);
    r.decoded[2] = page_image(800, 400, 160, 200, 220);
    open(std::move(r));
    host.shot("reader-vertical");
    // The strip starts with "Previous chapter".
    auto clicked = host.click({640, 84});
    // y 84 reaches the first item of the strip, which publishes PreviousChapter.
    EXPECT_EQ(fgtest::of_kind<msg::PreviousChapter>(clicked).size(), 1u);

    // Only the strip reports its viewport; a wheel turn scrolls it.
    host.move({640, 400});
    auto scrolled = host.send(ui::WheelScrolled{ui::WheelScrolled::Unit::Lines, 0, 2});
    auto reports = fgtest::of_kind<msg::ReaderScrolled>(scrolled);
    ASSERT_FALSE(reports.empty());
    // After a two-line wheel turn, the last report's absolute y offset is positive, so the strip
    // has moved down.
    EXPECT_GT(reports.back().viewport.absolute.y, 0.0f);

    // The same strip is captured again with the toolbar hidden.
    host.app.reader->toolbar_visible = false;
    host.shot("reader-vertical-no-toolbar");
}

}  // namespace
