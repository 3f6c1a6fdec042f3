// The reader messages driven through `update`: opening a chapter, page loads,
// navigation, the settings that are saved, drag panning and leaving the reader.

#include <gtest/gtest.h>

#include <functional>

#include "app/tasks_reader.hpp"
#include "app/update.hpp"
#include "app_test_support.hpp"
#include "library/library_file.hpp"
#include "reader/reader_nav.hpp"
#include "reader/prefs.hpp"

namespace {

using fg::App;
using fg::Message;
using Kind = ui::Task::Kind;
namespace msg = fg::msg;

std::filesystem::path program_dir() { return fgtest::home() / ".local/share/farrowglint"; }

// Builds a fully opaque white RGBA image of w by h pixels. w is widened to size_t before
// multiplying, so the buffer size w*h*4 is computed in size_t rather than in 32 bits.
ui::ImageHandle image(std::uint32_t w, std::uint32_t h) {
    return ui::ImageHandle::from_rgba(w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0xff));
}

// A manga of `chapters` chapters of `pages` stored pages each (never read).
fg::Manga chaptered(std::string id, std::size_t chapters, std::size_t pages) {
    // Page paths follow /nowhere/<id>/<chapter>/<page>.png with zero-based numbers, while chapter
    // names are one-based. For example, chaptered("c", 2, 3) gives "Chapter 1" and "Chapter 2",
    // each holding three paths.
    fg::Manga m = apptest::manga(std::move(id));
    std::vector<fg::Chapter> list;
    for (std::size_t c = 0; c < chapters; ++c) {
        fg::Chapter ch;
        ch.name = "Chapter " + std::to_string(c + 1);
        for (std::size_t p = 0; p < pages; ++p)
            ch.pages.push_back("/nowhere/" + m.id + "/" + std::to_string(c) + "/" + std::to_string(p) + ".png");
        list.push_back(std::move(ch));
    }
    m.chapters = std::move(list);
    return m;
}

// Entry i has location "/p/i" and index i, so every PageLoaded answer reports the same index that
// was asked for.
std::vector<fg::PageEntry> pages(std::size_t n) {
    std::vector<fg::PageEntry> list;
    for (std::size_t i = 0; i < n; ++i) list.push_back({fg::FileLocation{"/p/" + std::to_string(i)}, i});
    return list;
}

// Opens chapter `chapter` of the manga through the two messages a click sends.
void open(App& app, const std::string& id, std::uint64_t chapter) {
    // OpenChapter does not build the reader by itself. It answers an Immediate task wrapping
    // ChapterOpened, and only feeding that answer back through update creates app.reader.
    ui::Task t = fg::update(app, msg::OpenChapter{id, chapter});
    ASSERT_EQ(t.kind(), Kind::Immediate);
    fg::update(app, apptest::unwrap(*t.message()));
    ASSERT_TRUE(app.reader);
}

// A reader of `n` pages on a flat manga "m" in the library.
App with_reader(std::size_t n, fg::ReadingMode mode = fg::ReadingMode::SinglePage, std::uint64_t start = 0) {
    // Builds the reader directly with reader_state_new instead of going through the open messages.
    // It has no chapter, subtitle or chapter count, its title is "Title", and it starts at page
    // `start`. The prefs it receives carry `mode`.
    App app = apptest::fresh_app();
    app.library.entries = {apptest::manga("m")};
    app.prefs.reading_mode = mode;
    app.reader = fg::reader_state_new("m", "Title", std::nullopt, pages(n), start, std::nullopt,
                                      std::nullopt, app.prefs);
    return app;
}

// Runs the task and collects the page index of every PageLoaded answer, in answer order. A None
// task yields an empty list without being run.
std::vector<std::uint64_t> loaded_pages(const ui::Task& task) {
    std::vector<std::uint64_t> out;
    if (task.kind() == Kind::None) return out;
    // The loads name nothing on their own; their answers carry the page index.
    for (const Message& m : apptest::run(task)) {
        if (auto* p = std::get_if<msg::PageLoaded>(&m)) out.push_back(p->page);
    }
    return out;
}

// The kinds of a batch's members, in order.
std::vector<Kind> kinds(const ui::Task& task) {
    // Only the direct members of the batch are listed; nested batches are not flattened.
    std::vector<Kind> out;
    for (const ui::Task& t : task.tasks()) out.push_back(t.kind());
    return out;
}

// Returns the task's own operation, or the first Operation among its direct members, or nullptr
// when there is none. Deeper nesting is not searched.
const ui::Operation* only_operation(const ui::Task& task) {
    if (task.kind() == Kind::Operation) return task.operation();
    for (const ui::Task& t : task.tasks())
        if (t.kind() == Kind::Operation) return t.operation();
    return nullptr;
}

// Three bad targets each yield a None task: an id not in the library, a flat manga with no
// chapters, and chapter 2 of "c", which has only chapters 0 and 1.
TEST(ReaderOpen, OpenChapterListsPagesOrIgnoresBadTargets) {
    App app = apptest::fresh_app();
    fg::Manga broken = chaptered("b", 1, 0);
    (*broken.chapters)[0].archive_source = "/nowhere/missing.cbz";
    app.library.entries = {chaptered("c", 2, 3), apptest::manga("flat"), broken};

    for (auto [id, chapter] : std::vector<std::pair<std::string, std::uint64_t>>{
             {"absent", 0}, {"flat", 0}, {"c", 2}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fg::update(app, msg::OpenChapter{id, chapter}).kind(), Kind::None);
    }

    // The selection is cleared by OpenChapter itself, before its ChapterOpened answer is fed back
    // (checked below).
    app.selected_manga = "c";
    ui::Task listed = fg::update(app, msg::OpenChapter{"c", 1});
    ASSERT_EQ(listed.kind(), Kind::Immediate);
    const auto& opened = std::get<msg::ChapterOpened>(apptest::unwrap(*listed.message()));
    EXPECT_EQ(opened.chapter, std::optional<std::uint64_t>(1));
    EXPECT_EQ(opened.id, "c");
    ASSERT_TRUE(opened.pages.has_value());
    EXPECT_EQ(opened.pages->size(), 3u);
    EXPECT_FALSE(app.selected_manga);

    // A chapter that cannot be listed keeps the details and shows the error.
    app.selected_manga = "b";
    // Chapter "b" has an archive source that does not exist. Listing it still answers
    // ChapterOpened, but with no pages, and the details selection stays.
    ui::Task failed = fg::update(app, msg::OpenChapter{"b", 0});
    ASSERT_EQ(failed.kind(), Kind::Immediate);
    Message answer = apptest::unwrap(*failed.message());
    EXPECT_FALSE(std::get<msg::ChapterOpened>(answer).pages.has_value());
    EXPECT_EQ(app.selected_manga, std::optional<std::string>("b"));
    // Feeding back the page-less answer builds no reader and sets a non-empty library notice.
    fg::update(app, std::move(answer));
    EXPECT_FALSE(app.reader);
    ASSERT_TRUE(app.library.notice);
    EXPECT_FALSE(app.library.notice->empty());
}

// Each case checks how the reader's subtitle, start page and chapter fields are taken from the
// library entry and the chosen chapter.
TEST(ReaderOpen, ChapterOpenedBuildsTheReader) {
    struct Case {
        std::string name;
        std::function<fg::Manga()> manga;
        std::optional<std::uint64_t> chapter;
        std::size_t page_count;
        std::optional<std::string> subtitle;
        std::uint64_t start;
        std::optional<std::uint64_t> chapter_count;
    };
    // With 10 pages per chapter, a saved page of 25 is clamped to the last index, 9. A saved page
    // of 4 is kept as is.
    auto with_progress = [] {
        fg::Manga m = chaptered("m", 3, 10);
        (*m.chapters)[1].last_read_page = 25;  // beyond the end: clamped
        (*m.chapters)[2].last_read_page = 4;
        return m;
    };
    // For an archive without chapters, the subtitle is the archive's file name and the start page
    // comes from the manga's own last_read_page.
    auto archive = [] {
        fg::Manga m = apptest::manga("m");
        m.source = fg::MangaSource::archive("/books/Vol 1.cbz");
        m.last_read_page = 2;
        return m;
    };
    auto folder = [] {
        fg::Manga m = apptest::manga("m");
        m.last_read_page = 1;
        return m;
    };
    // The third case shows that a chapter index beyond the three chapters gives no subtitle and
    // start 0, yet the chapter count is still 3.
    const std::vector<Case> cases = {
        {"chapter start clamped", with_progress, 1, 10, "Chapter 2", 9, 3},
        {"chapter start kept", with_progress, 2, 10, "Chapter 3", 4, 3},
        {"chapter beyond the list", with_progress, 7, 10, std::nullopt, 0, 3},
        {"archive without chapters", archive, std::nullopt, 5, "Vol 1.cbz", 2, std::nullopt},
        {"folder without chapters", folder, std::nullopt, 5, std::nullopt, 1, std::nullopt},
        {"no pages", folder, std::nullopt, 0, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = apptest::fresh_app();
        app.library.entries = {c.manga()};
        // Zoom and reading mode come from app.prefs, not from the reader being replaced.
        app.prefs.zoom = 1.25f;
        app.prefs.reading_mode = fg::ReadingMode::DoublePage;
        // An earlier reader is dropped whole.
        app.reader = fg::reader_state_new("m", "Old", std::nullopt, pages(3), 0, 0, 3, app.prefs);
        app.reader->decoded[0] = image(1, 1);

        ui::Task task = fg::update(app, msg::ChapterOpened{c.chapter, pages(c.page_count), "m"});
        ASSERT_TRUE(app.reader);
        const fg::ReaderState& r = *app.reader;
        EXPECT_EQ(r.title, "Title m");
        EXPECT_EQ(r.subtitle, c.subtitle);
        EXPECT_EQ(r.current_page, c.start);
        EXPECT_EQ(r.chapter, c.chapter);
        EXPECT_EQ(r.chapter_count, c.chapter_count);
        EXPECT_EQ(r.zoom, 1.25f);
        EXPECT_EQ(r.reading_mode, fg::ReadingMode::DoublePage);
        EXPECT_TRUE(r.decoded.empty());

        // The page loads (when there is anything to load) and the results file.
        std::vector<Message> answers = apptest::run(task);
        ASSERT_FALSE(answers.empty());
        EXPECT_TRUE(std::holds_alternative<msg::OcrResultsLoaded>(answers.back()));
        // Loads cover pages max(start-1, 0) through min(count-1, start+3), plus one results-file
        // answer at the end. For start 9 of 10 pages, that is pages 8..9, so 3 answers. For start
        // 2 of 5, pages 1..4, so 5 answers. With 0 pages only the results answer comes.
        const std::size_t window =
            c.page_count == 0 ? 0 : std::min<std::size_t>(c.page_count - 1, c.start + 3) - (c.start ? c.start - 1 : 0) + 1;
        EXPECT_EQ(answers.size(), window + 1);
    }
}

TEST(ReaderOpen, ChapterOpenedForAMangaNoLongerInTheLibraryDoesNothing) {
    App app = apptest::fresh_app();
    // A ChapterOpened whose id is not in the library is ignored, and no reader is created.
    EXPECT_EQ(fg::update(app, msg::ChapterOpened{std::nullopt, pages(2), "gone"}).kind(), Kind::None);
    EXPECT_FALSE(app.reader);
}

TEST(ReaderClose, ChapterReaderReturnsToDetailsAndWritesProgress) {
    App app = apptest::fresh_app();
    fg::Manga m = chaptered("0000000000000001", 3, 10);
    // A real folder source is set, and the chapter list offset of 140 is expected back below as
    // the ScrollTo y that restores the details list.
    m.source = fg::MangaSource::folder(fgtest::temp_dir("source"));
    app.library.entries = {m};
    app.selected_manga = m.id;
    app.chapter_list_offset = 140.0f;
    open(app, m.id, 1);
    EXPECT_FALSE(app.selected_manga);
    // Two steps leave current_page at 2, which is the value expected in the saved library for
    // chapter index 1.
    fg::update(app, msg::NextPage{});
    fg::update(app, msg::NextPage{});

    ui::Task task = fg::update(app, msg::CloseReader{});
    EXPECT_FALSE(app.reader);
    EXPECT_EQ(app.selected_manga, std::optional<std::string>(m.id));
    ASSERT_EQ(task.kind(), Kind::Batch);
    // The two Jobs and the scroll Operation come in this order. Running the batch writes both
    // library.json and the results file checked below.
    EXPECT_EQ(kinds(task), (std::vector<Kind>{Kind::Job, Kind::Job, Kind::Operation}));
    const auto& scroll = std::get<ui::ScrollTo>(*only_operation(task));
    EXPECT_EQ(scroll.id, "chapter-list-scroll");
    EXPECT_EQ(scroll.y, std::optional<float>(140.0f));
    EXPECT_FALSE(scroll.x);

    // Running the batch is what writes the files; the in-memory close alone does not put them on
    // disk.
    apptest::run(task);
    auto saved = fg::load_library(program_dir() / "library.json");
    ASSERT_TRUE(saved.has_value()) << saved.error();
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ((*(*saved)[0].chapters)[1].last_read_page, 2u);
    EXPECT_EQ((*saved)[0].last_read_chapter, std::optional<std::uint64_t>(1));
    // The results file is written even with no results.
    EXPECT_TRUE(std::filesystem::exists(program_dir() / "ocr" / (m.id + "__1.json")));
}

TEST(ReaderClose, FlatReaderRecordsTheMangaPageAndReturnsToTheLibrary) {
    // Closing a flat reader started at page 4 stores 4 in the manga's last_read_page in memory. It
    // leaves no details selection and returns two tasks without any scroll operation.
    App app = with_reader(6, fg::ReadingMode::SinglePage, 4);
    app.context_menu = fg::ContextMenu{fg::ContextMenu::Page{2, 0}};
    ui::Task task = fg::update(app, msg::CloseReader{});
    EXPECT_FALSE(app.reader);
    EXPECT_FALSE(app.context_menu);  // the page's menu does not follow to the library
    EXPECT_FALSE(app.selected_manga);
    EXPECT_EQ(app.library.entries[0].last_read_page, 4u);
    EXPECT_EQ(task.tasks().size(), 2u);
    EXPECT_EQ(only_operation(task), nullptr);
}

// Starting chapter, step direction and expected target. No step exists before chapter 0 or after
// chapter 2 of three.
TEST(ReaderChapters, StepsStayWithinTheChaptersAndRecordProgressInMemory) {
    struct Case {
        std::uint64_t chapter;
        bool forward;
        std::optional<std::uint64_t> target;
    };
    for (const Case& c : std::vector<Case>{{0, false, std::nullopt}, {0, true, 1}, {2, true, std::nullopt},
                                           {2, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.chapter) + (c.forward ? " next" : " previous"));
        App app = apptest::fresh_app();
        app.library.entries = {chaptered("m", 3, 5)};
        open(app, "m", c.chapter);
        // One step puts the reader on page 1, so any chapter step is expected to record 1 as the
        // left chapter's last_read_page.
        fg::update(app, msg::NextPage{});
        ui::Task task = c.forward ? fg::update(app, msg::NextChapter{}) : fg::update(app, msg::PreviousChapter{});
        // When there is no step, nothing is recorded: the chapter's saved page stays 0.
        if (!c.target) {
            EXPECT_EQ(task.kind(), Kind::None);
            EXPECT_EQ((*app.library.entries[0].chapters)[c.chapter].last_read_page, 0u);
            continue;
        }
        ASSERT_EQ(task.kind(), Kind::Immediate);
        const auto& next = std::get<msg::OpenChapter>(apptest::unwrap(*task.message()));
        EXPECT_EQ(next.id, "m");
        EXPECT_EQ(next.chapter, *c.target);
        EXPECT_EQ((*app.library.entries[0].chapters)[c.chapter].last_read_page, 1u);
        // Following the step replaces the reader; its chapter starts at its own page.
        open(app, "m", *c.target);
        EXPECT_EQ(app.reader->chapter, c.target);
        EXPECT_EQ(app.reader->current_page, 0u);
    }
    // A manga without chapters has no chapter steps.
    App flat = with_reader(3);
    EXPECT_EQ(fg::update(flat, msg::NextChapter{}).kind(), Kind::None);
}

// Each case gives the mode, page count, start, direction, expected page and expected page loads.
TEST(ReaderPages, StepsClampAndRequestTheWindow) {
    struct Case {
        fg::ReadingMode mode;
        std::size_t count;
        std::uint64_t from;
        bool next;
        std::uint64_t to;
        std::vector<std::uint64_t> loads;
    };
    using M = fg::ReadingMode;
    // Loads span one page before through three after the new page, clamped to the book. Loads are
    // issued even when the page cannot move: in double-page mode a next from 9 of 10 stays at 9
    // and still loads 8..9. In double-page mode next from 4 of 7 lands on the last page, 6.
    const std::vector<Case> cases = {
        {M::DoublePage, 10, 9, true, 9, {8, 9}},
        {M::DoublePage, 10, 1, false, 0, {0, 1, 2, 3}},
        {M::DoublePage, 7, 4, true, 6, {5, 6}},
        {M::SinglePage, 20, 9, true, 10, {9, 10, 11, 12, 13}},
        {M::SinglePage, 20, 0, false, 0, {0, 1, 2, 3}},
        {M::SinglePage, 0, 0, true, 0, {}},
        {M::VerticalScroll, 3, 0, true, 1, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pages from " + std::to_string(c.from));
        App app = with_reader(c.count, c.mode, c.from);
        ui::Task task = c.next ? fg::update(app, msg::NextPage{}) : fg::update(app, msg::PreviousPage{});
        EXPECT_EQ(app.reader->current_page, c.to);
        EXPECT_EQ(loaded_pages(task), c.loads);
    }
    // Decoded pages are not asked for again.
    App app = with_reader(20, M::SinglePage, 9);
    app.reader->decoded[10] = image(1, 1);
    app.reader->decoded[12] = image(1, 1);
    EXPECT_EQ(loaded_pages(fg::update(app, msg::NextPage{})), (std::vector<std::uint64_t>{9, 11, 13}));
}

TEST(ReaderPages, LoadedPagesAreStoredAndErrorsGoToTheTitle) {
    App app = with_reader(10);
    // Each failed load appends " — error: <message>" to the title, in arrival order, and stores no
    // image.
    fg::update(app, msg::PageLoaded{3, std::unexpected("bad page")});
    fg::update(app, msg::PageLoaded{4, std::unexpected("worse")});
    EXPECT_EQ(app.reader->title, "Title — error: bad page — error: worse");
    EXPECT_TRUE(app.reader->decoded.empty());

    const fg::Instant before = app.now;
    // A decoded page is stored and starts a fade for that page index. It returns no task because
    // this reader has no OCR boxes to colour.
    EXPECT_EQ(fg::update(app, msg::PageLoaded{2, image(4, 6)}).kind(), Kind::None);
    EXPECT_GE(app.now, before);
    ASSERT_TRUE(app.reader->decoded.contains(2));
    EXPECT_EQ(app.reader->decoded.at(2).width(), 4u);
    EXPECT_TRUE(app.reader->page_fades.contains(std::uint64_t{2}));

    // The cache keeps 8 pages: the farthest from page 8 go first.
    app.reader->current_page = 8;
    app.reader->decoded.clear();
    for (std::uint64_t p = 0; p <= 9; ++p) fg::update(app, msg::PageLoaded{p, image(1, 1)});
    EXPECT_EQ(app.reader->decoded.size(), 8u);
    EXPECT_FALSE(app.reader->decoded.contains(0));
    EXPECT_FALSE(app.reader->decoded.contains(1));

    // With no reader, a page is dropped.
    App closed = apptest::fresh_app();
    // With no reader open, an arriving page is dropped without a task.
    EXPECT_EQ(fg::update(closed, msg::PageLoaded{0, image(1, 1)}).kind(), Kind::None);
}

TEST(ReaderPages, ArrivingPageEstimatesColoursAndSavesOnlyOnChange) {
    App app = with_reader(3);
    fg::OcrBox fresh;
    fresh.x = 0;
    fresh.y = 0;
    fresh.w = 4;
    fresh.h = 4;
    fresh.text = "あ";
    fg::OcrBox coloured = fresh;
    coloured.paper = fg::Rgb{1, 2, 3};
    // Page 0 has a box with no paper colour. Page 1 has a box whose colour is already set.
    app.reader->ocr_results[0] = {fresh};
    app.reader->ocr_results[1] = {coloured};

    // The colourless box gets a colour estimated from the arriving image, and the change produces
    // a save task.
    ui::Task changed = fg::update(app, msg::PageLoaded{0, image(8, 8)});
    EXPECT_NE(changed.kind(), Kind::None);
    EXPECT_TRUE(app.reader->ocr_results[0][0].paper.has_value());
    // The already coloured box is left as it was, so nothing is saved.
    EXPECT_EQ(fg::update(app, msg::PageLoaded{1, image(8, 8)}).kind(), Kind::None);
    EXPECT_EQ(app.reader->ocr_results[1][0].paper, (std::optional<fg::Rgb>(fg::Rgb{1, 2, 3})));
}

TEST(ReaderSettings, EachIsCopiedToThePreferencesAndSaved) {
    using M = fg::ReadingMode;
    struct Case {
        std::string name;
        std::function<Message()> message;
        std::function<void(const fg::ReaderPrefs&)> check;
    };
    // Zoom starts at 1.0 in each case. Zoom in gives 1.25, zoom out gives 0.8, and reset returns
    // to 1.0.
    const std::vector<Case> cases = {
        {"fit", [] { return msg::SetFitMode{fg::FitMode::FitWidth}; },
         [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.fit_mode, fg::FitMode::FitWidth); }},
        {"mode", [] { return msg::SetReadingMode{M::DoublePage}; },
         [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.reading_mode, M::DoublePage); }},
        {"direction", [] { return msg::SetDirection{fg::Direction::RightToLeft}; },
         [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.direction, fg::Direction::RightToLeft); }},
        {"spacing", [] { return msg::SetSpacing{fg::Spacing::WithoutSpace}; },
         [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.spacing, fg::Spacing::WithoutSpace); }},
        {"spacing unchanged", [] { return msg::SetSpacing{fg::Spacing::WithSpace}; },
         [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.spacing, fg::Spacing::WithSpace); }},
        {"zoom in", [] { return msg::ZoomIn{}; }, [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.zoom, 1.25f); }},
        {"zoom out", [] { return msg::ZoomOut{}; }, [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.zoom, 0.8f); }},
        {"reset zoom", [] { return msg::ResetZoom{}; }, [](const fg::ReaderPrefs& p) { EXPECT_EQ(p.zoom, 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = with_reader(5);
        ui::Task task = fg::update(app, c.message());
        // The same check runs on app.prefs and on the reader's own fields, proving the setting
        // reaches both copies.
        c.check(app.prefs);
        // The fields are listed in ReaderPrefs order: fit, mode, direction, spacing, zoom.
        c.check(fg::ReaderPrefs{app.reader->fit_mode, app.reader->reading_mode, app.reader->direction,
                                app.reader->spacing, app.reader->zoom});
        EXPECT_EQ(only_operation(task), nullptr);  // no scroll outside the strip
        // Running the task writes prefs.json, which must load back equal to app.prefs.
        apptest::run(task);
        auto saved = fg::load_reader_prefs(program_dir() / "prefs.json");
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(*saved, app.prefs);
    }
}

TEST(ReaderSettings, TheAnchoredStripScrollsBackToItsPage) {
    using M = fg::ReadingMode;
    // A 20-page single-page reader at page 12 switches to the vertical strip.
    App app = with_reader(20, M::SinglePage, 12);
    ui::Task enter = fg::update(app, msg::SetReadingMode{M::VerticalScroll});
    ASSERT_TRUE(app.reader->scroll_anchor);
    // Every page is requested, the strip scrolls to page 12, the prefs are saved.
    EXPECT_EQ(loaded_pages(enter.tasks()[0]).size(), 20u);
    const auto& to = std::get<ui::ScrollTo>(*only_operation(enter));
    EXPECT_EQ(to.id, "reader-scroll");
    // The target offset is 12 × (1400 + 6) = 16872.
    EXPECT_EQ(to.y, std::optional<float>(12 * (1400.0f + 6.0f)));

    // While anchored, zoom, fit and spacing changes each come with a ScrollTo on the reader strip.
    for (auto make : std::vector<std::function<Message()>>{
             [] { return msg::ZoomIn{}; }, [] { return msg::SetFitMode{fg::FitMode::FitWidth}; },
             [] { return msg::SetSpacing{fg::Spacing::WithoutSpace}; }}) {
        ui::Task t = fg::update(app, make());
        ASSERT_NE(only_operation(t), nullptr);
        EXPECT_EQ(std::get<ui::ScrollTo>(*only_operation(t)).id, "reader-scroll");
    }
    // Direction never scrolls.
    EXPECT_EQ(fg::update(app, msg::SetDirection{fg::Direction::RightToLeft}).kind(), Kind::Job);
}

TEST(ReaderPointer, DragPansAndPressEndsABubbleEdit) {
    App app = with_reader(3);
    // A pointer move with nothing pressed does nothing.
    EXPECT_EQ(fg::update(app, msg::PagePointerMoved{5, 5}).kind(), Kind::None);  // idle
    EXPECT_EQ(fg::update(app, msg::PagePressed{}).kind(), Kind::None);
    EXPECT_EQ(app.reader->drag, (fg::DragState{fg::DragState::Pressed{}}));
    // The first move after a press only records the position and does not scroll yet.
    EXPECT_EQ(fg::update(app, msg::PagePointerMoved{10, 10}).kind(), Kind::None);  // first move
    // The scroll is the old position minus the new one: (10, 10) to (7, 14) gives ScrollBy (3,
    // -4).
    ui::Task pan = fg::update(app, msg::PagePointerMoved{7, 14});
    ASSERT_EQ(pan.kind(), Kind::Operation);
    const auto& by = std::get<ui::ScrollBy>(*pan.operation());
    EXPECT_EQ(by.id, "reader-scroll");
    EXPECT_EQ(by.x, 3.0f);
    EXPECT_EQ(by.y, -4.0f);
    fg::update(app, msg::PageReleased{});
    EXPECT_TRUE(app.reader->drag.is_idle());

    // A press while a bubble is edited closes the editor and saves the results.
    fg::OcrBox box;
    box.text = "edited";
    app.reader->ocr_results[0] = {box};
    app.reader->box_editor = fg::BoxEditor{ui::TextEditorContent("edited"), 0, 0};
    ui::Task save = fg::update(app, msg::PagePressed{});
    EXPECT_FALSE(app.reader->box_editor);
    EXPECT_NE(save.kind(), Kind::None);
}

TEST(ReaderPointer, ToolbarAndScrollReports) {
    App app = with_reader(3, fg::ReadingMode::VerticalScroll);
    fg::update(app, msg::ToggleToolbar{});
    EXPECT_FALSE(app.reader->toolbar_visible);
    fg::update(app, msg::ToggleToolbar{});
    EXPECT_TRUE(app.reader->toolbar_visible);

    ui::Viewport v;
    // The strip is scrolled to y = 1500 in a viewport 980 high over content 3000 high.
    v.absolute = {0, 1500};
    v.bounds = {0, 0, 700, 980};
    v.content_bounds = {0, 0, 700, 3000};
    // No scroll anchor exists yet, so the report re-anchors instead of scrolling. It returns no
    // task and sets current_page to 1.
    EXPECT_EQ(fg::update(app, msg::ReaderScrolled{v}).kind(), Kind::None);  // no anchor yet: re-anchors
    EXPECT_EQ(app.reader->current_page, 1u);
}

TEST(ReaderWithoutReader, MessagesDoNothing) {
    // Each of these messages needs an open reader. Without one, each returns None and leaves the
    // prefs at their defaults.
    const std::vector<std::function<Message()>> messages = {
        [] { return msg::NextPage{}; }, [] { return msg::PreviousPage{}; },
        [] { return msg::SetFitMode{fg::FitMode::FitWidth}; }, [] { return msg::ZoomIn{}; },
        [] { return msg::SetDirection{fg::Direction::RightToLeft}; }, [] { return msg::PagePressed{}; },
        [] { return msg::PreviousChapter{}; }, [] { return msg::NextChapter{}; },
        [] { return msg::ReaderScrolled{}; }, [] { return msg::ToggleToolbar{}; },
    };
    for (const auto& make : messages) {
        App app = apptest::fresh_app();
        EXPECT_EQ(fg::update(app, make()).kind(), Kind::None);
        EXPECT_EQ(app.prefs, fg::ReaderPrefs{});
    }
}

TEST(ReaderTasks, LoadPageTaskAnswersTheImageOrTheError) {
    const auto dir = fgtest::temp_dir("pages");
    // A 3 x 2 binary PPM.
    std::string ppm = "P6\n3 2\n255\n";
    for (int i = 0; i < 6; ++i) ppm += std::string("\x10\x20\x30", 3);
    apptest::write_file(dir / "p.ppm", ppm);

    // The page index 7 passed in is returned unchanged in PageLoaded, alongside the decoded size.
    auto ok = std::get<msg::PageLoaded>(apptest::run_one(fg::load_page_task({fg::FileLocation{dir / "p.ppm"}, 7})));
    EXPECT_EQ(ok.page, 7u);
    ASSERT_TRUE(ok.result.has_value()) << ok.result.error();
    EXPECT_EQ(ok.result->width(), 3u);
    EXPECT_EQ(ok.result->height(), 2u);

    // A file that does not exist answers a non-empty error, still tagged with its page index 2.
    auto missing = std::get<msg::PageLoaded>(apptest::run_one(fg::load_page_task({fg::FileLocation{dir / "none.png"}, 2})));
    EXPECT_EQ(missing.page, 2u);
    ASSERT_FALSE(missing.result.has_value());
    EXPECT_FALSE(missing.result.error().empty());
}

}  // namespace
