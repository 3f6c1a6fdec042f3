// The background tasks run without a window, and their answers fed to update.

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "app/tasks.hpp"
#include "app/update.hpp"
#include "app_test_support.hpp"
#include "library/library_file.hpp"

namespace {

using fg::App;
namespace msg = fg::msg;

std::filesystem::path program_dir() { return fgtest::home() / ".local/share/farrowglint"; }

// A folder manga of two loose images (the listing never decodes them).
std::filesystem::path make_folder(const char* name) {
    auto dir = fgtest::temp_dir(name);
    apptest::write_file(dir / "01.png", "not decoded here");
    apptest::write_file(dir / "02.png", "not decoded here");
    return dir;
}

TEST(Tasks, LibrarySaveThenLoad) {
    std::vector<fg::Manga> entries = {apptest::manga("00000000000000aa")};
    entries[0].source = fg::MangaSource::folder(fgtest::temp_dir("src"));
    fg::Message saved = apptest::run_one(fg::save_library_task(entries));
    EXPECT_TRUE(std::holds_alternative<msg::LibrarySaved>(saved));
    ASSERT_TRUE(std::filesystem::exists(program_dir() / "library.json"));

    fg::Message loaded = apptest::run_one(fg::load_library_task());
    auto& result = std::get<msg::LibraryLoaded>(loaded).result;
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, entries);
}

TEST(Tasks, LatestRequestedLibrarySaveWins) {
    auto src = fgtest::temp_dir("src");
    fg::Manga a = apptest::manga("00000000000000aa");
    a.source = fg::MangaSource::folder(src);
    fg::Manga b = a;
    b.title = "second";
    ui::Task first = fg::save_library_task({a});
    ui::Task second = fg::save_library_task({b});
    // The later request finishes first; the earlier one must not replace it.
    apptest::run(second);
    apptest::run(first);
    auto loaded = fg::load_library(program_dir() / "library.json");
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].title, "second");
}

TEST(Tasks, PrefsSaveThenLoad) {
    fg::ReaderPrefs prefs;
    prefs.reading_mode = fg::ReadingMode::VerticalScroll;
    prefs.zoom = 1.25f;
    EXPECT_TRUE(std::holds_alternative<msg::PrefsSaved>(apptest::run_one(fg::save_prefs_task(prefs))));
    fg::Message loaded = apptest::run_one(fg::load_prefs_task());
    EXPECT_EQ(std::get<msg::PrefsLoaded>(loaded).prefs, prefs);
}

TEST(Tasks, OcrResultsSaveThenLoad) {
    const std::string id = "0123456789abcdef";
    fg::Message empty = apptest::run_one(fg::load_ocr_results_task(id, 2));
    auto& none = std::get<msg::OcrResultsLoaded>(empty);
    EXPECT_TRUE(none.results.empty());
    EXPECT_EQ(none.chapter, std::optional<std::uint64_t>(2));
    EXPECT_EQ(none.id, id);

    fg::OcrResults results;
    fg::OcrBox box;
    box.w = 10;
    box.h = 5;
    box.text = "テスト";
    results[3] = {box};
    results[4] = {};
    apptest::run_one(fg::save_ocr_results_task(id, 2, results));
    fg::Message loaded = apptest::run_one(fg::load_ocr_results_task(id, 2));
    EXPECT_EQ(std::get<msg::OcrResultsLoaded>(loaded).results, results);
    // Another chapter's file is separate.
    fg::Message flat = apptest::run_one(fg::load_ocr_results_task(id, std::nullopt));
    EXPECT_TRUE(std::get<msg::OcrResultsLoaded>(flat).results.empty());
}

TEST(Tasks, PickersAskWithTheirTitlesAndAnswerOnce) {
    const auto dir = make_folder("picked");
    std::vector<ui::DialogRequest> seen;
    ui::ManualRuntime::Options answering;
    answering.dialogs = [&](const ui::DialogRequest& r) -> ui::DialogAnswer {
        seen.push_back(r);
        return dir;
    };
    fg::Message folder = apptest::run_one(fg::pick_folder_task(), answering);
    EXPECT_EQ(std::get<msg::FolderPicked>(folder).path, dir);
    fg::Message file = apptest::run_one(fg::pick_file_task(), answering);
    EXPECT_EQ(std::get<msg::FilePicked>(file).path, dir);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, ui::DialogKind::PickFolder);
    EXPECT_EQ(seen[0].title, "Pick manga folder");
    EXPECT_FALSE(seen[0].filter);
    EXPECT_EQ(seen[1].kind, ui::DialogKind::PickFile);
    EXPECT_EQ(seen[1].title, "Pick CBZ/ZIP/CBR/RAR/PDF file");
    ASSERT_TRUE(seen[1].filter);
    EXPECT_EQ(seen[1].filter->name, "Manga files");
    EXPECT_EQ(seen[1].filter->extensions, (std::vector<std::string>{"cbz", "zip", "cbr", "rar", "pdf"}));

    // Dismissed: an answer with no path.
    fg::Message dismissed = apptest::run_one(fg::pick_folder_task());
    EXPECT_FALSE(std::get<msg::FolderPicked>(dismissed).path);
}

TEST(Tasks, PanickingImportEndsScanningWithTheFailureText) {
    App app = apptest::fresh_app();
    app.scanning = true;
    ui::Task task = ui::Task::job(
        []() -> std::expected<fg::ScannedManga, std::string> { throw std::runtime_error("bad \"zip\""); },
        fg::import_answer);
    fg::Message answer = apptest::run_one(task);
    fg::update(app, answer);
    EXPECT_FALSE(app.scanning);
    ASSERT_TRUE(app.library.notice);
    EXPECT_TRUE(std::regex_match(*app.library.notice,
                                 std::regex(R"(task [0-9]+ panicked with message "bad \\"zip\\"")")))
        << *app.library.notice;
}

TEST(Tasks, ImportingTheSameFolderTwiceKeepsOneEntry) {
    const auto dir = make_folder("series");
    const auto other = make_folder("other");
    App app = apptest::fresh_app();
    // Two quick picks of the same folder both start an import.
    ui::Task one = fg::update(app, msg::FolderPicked{dir});
    ui::Task two = fg::update(app, msg::FolderPicked{dir});
    ui::Task three = fg::update(app, msg::FolderPicked{other});
    std::vector<fg::Message> answers;
    for (const ui::Task* t : {&one, &three, &two}) answers.push_back(apptest::run_one(*t));
    for (fg::Message& m : answers) {
        auto& scanned = std::get<msg::MangaScanned>(m);
        ASSERT_TRUE(scanned.result.has_value()) << scanned.result.error();
        ui::Task follow = fg::update(app, m);
        // The library save and the cover of the chosen page.
        EXPECT_EQ(follow.tasks().size(), 2u);
    }
    EXPECT_FALSE(app.scanning);
    ASSERT_EQ(app.library.entries.size(), 2u);
    EXPECT_EQ(app.library.entries[0].source, fg::MangaSource::folder(dir));
    EXPECT_EQ(app.library.entries[1].source, fg::MangaSource::folder(other));
    EXPECT_EQ(app.library.entries[0].total_pages, 2u);
}

}  // namespace

namespace {

TEST(Tasks, InformationRowsForEachTarget) {
    const auto dir = make_folder("info");
    fg::App app = apptest::fresh_app();
    fg::Manga m = apptest::manga("a", true);
    m.source = fg::MangaSource::folder(dir);
    app.library.entries = {m};

    struct Case {
        fg::InfoTarget target;
        bool job;
        const char* title;
    };
    const Case cases[] = {
        {{fg::InfoTarget::Manga{"a"}}, true, "Manga information"},
        {{fg::InfoTarget::Manga{"gone"}}, false, nullptr},
        {{fg::InfoTarget::Chapter{"a", 0}}, true, "Chapter information"},
        {{fg::InfoTarget::Chapter{"a", 1}}, false, nullptr},
        {{fg::InfoTarget::Page{0}}, false, nullptr},  // no reader open
    };
    for (const Case& c : cases) {
        ui::Task task = fg::update(app, msg::ShowInformation{c.target});
        ASSERT_EQ(task.kind() == ui::Task::Kind::Job, c.job);
        EXPECT_FALSE(app.info->rows);
        if (!c.job) continue;
        fg::update(app, apptest::run_one(task));
        ASSERT_TRUE(app.info->rows);
        EXPECT_EQ(app.info->rows->title, c.title);
    }
}

TEST(Tasks, PanickingInformationJobShowsOneErrorRow) {
    fg::App app = apptest::fresh_app();
    fg::update(app, msg::ShowInformation{{fg::InfoTarget::Page{0}}});
    ui::Task task = ui::Task::job([]() -> fg::InfoRows { throw "broken"; }, fg::information_answer);
    fg::update(app, apptest::run_one(task));
    ASSERT_TRUE(app.info->rows);
    EXPECT_EQ(app.info->rows->title, "Information");
    ASSERT_EQ(app.info->rows->rows.size(), 1u);
    EXPECT_EQ(app.info->rows->rows[0].first, "Error");
    EXPECT_TRUE(std::regex_match(app.info->rows->rows[0].second,
                                 std::regex(R"(task [0-9]+ panicked with message "broken")")))
        << app.info->rows->rows[0].second;
}

}  // namespace

namespace {

TEST(Tasks, CoversArriveAsDisplayImagesOrMarkFailures) {
    const auto good = fgtest::temp_dir("good");
    std::filesystem::copy_file(std::filesystem::path(FG_SOURCE_DIR) / "assets/logo.png", good / "01.png");
    const auto bad = make_folder("bad");  // pages that are not images

    fg::App app = apptest::fresh_app();
    for (const auto& dir : {good, bad}) {
        ui::Task import = fg::update(app, msg::FolderPicked{dir});
        ui::Task follow = fg::update(app, apptest::run_one(import));
        ASSERT_EQ(follow.tasks().size(), 2u);
        fg::update(app, apptest::run_one(follow.tasks()[1]));
    }
    ASSERT_EQ(app.library.entries.size(), 2u);
    const std::string good_id = app.library.entries[0].id, bad_id = app.library.entries[1].id;
    ASSERT_TRUE(app.library.covers.contains(good_id));
    const ui::ImageHandle& thumb = app.library.covers.at(good_id);
    EXPECT_EQ(thumb.width(), 300u);
    EXPECT_EQ(thumb.height(), 300u);
    EXPECT_TRUE(app.library.accents.contains(good_id));
    EXPECT_TRUE(app.library.failed_covers.contains(bad_id));
    EXPECT_FALSE(fg::covers_pending(app.library));

    // At the next start every entry gets its cover job again, all at once.
    ui::Task covers = fg::update(app, msg::LibraryLoaded{app.library.entries});
    ASSERT_EQ(covers.tasks().size(), 2u);
    std::vector<fg::Message> answers = apptest::run(covers);
    ASSERT_EQ(answers.size(), 2u);
    for (const fg::Message& m : answers) {
        const auto& c = std::get<msg::CoverLoaded>(m);
        EXPECT_EQ(c.result.has_value(), c.id == good_id);
    }
}

}  // namespace
