// Saving a page and a chapter: what the dialogs propose, what is written for
// the chosen path, and what `update` makes of the answers.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/tasks.hpp"
#include "app/tasks_save.hpp"
#include "app/update.hpp"
#include "app_test_support.hpp"
#include "manga/save.hpp"

namespace {

namespace fs = std::filesystem;
namespace msg = fg::msg;
using fg::App;

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

fg::PageEntry file_page(fs::path p) { return {fg::FileLocation{std::move(p)}, 0}; }

// Runs the task, answering its one dialog with `chosen` (none: dismissed).
struct Saved {
    fg::Message answer;
    std::vector<ui::DialogRequest> dialogs;
};
Saved run_with_choice(const ui::Task& task, std::optional<fs::path> chosen) {
    Saved out;
    ui::ManualRuntime::Options options;
    options.dialogs = [&](const ui::DialogRequest& r) -> ui::DialogAnswer {
        out.dialogs.push_back(r);
        return chosen;
    };
    out.answer = apptest::run_one(task, options);
    return out;
}

TEST(SaveNames, DefaultImageFileName) {
    using namespace fg::page_location;
    const struct {
        fg::PageLocation location;
        const char* expected;
    } cases[] = {
        {PdfPage{"/m/a.pdf", 0}, "page-0001.png"},
        {PdfPage{"/m/a.pdf", 11}, "page-0012.png"},
        {PdfPage{"/m/a.pdf", 12344}, "page-12345.png"},
        {PdfPage{"/m/a.pdf", 4294967295u}, "page-4294967296.png"},
        {File{"/x/ch1/012.png"}, "012.png"},
        {ZipEntry{"/m/a.cbz", "Vol 2/013.jpg"}, "013.jpg"},
        {RarEntry{"/m/a.cbr", "vol1/003.webp", 4}, "003.webp"},
        {ZipEntry{"/m/a.cbz", "top.png"}, "top.png"},
        {File{"/"}, "page.jpg"},
        {File{""}, "page.jpg"},
        {File{"/x/.."}, "page.jpg"},
        {ZipEntry{"/m/a.cbz", ""}, "page.jpg"},
        {ZipEntry{"/m/a.cbz", "a/.."}, "page.jpg"},
        {File{"/x/bad\xff.png"}, "page.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(fg::default_image_file_name(c.location), c.expected) << c.expected;
}

TEST(SaveNames, ChapterExtensionAndFilter) {
    fg::Chapter folder;
    folder.name = "Ch 1";
    auto archive = [](const char* path) {
        fg::Chapter c;
        c.archive_source = path;
        return c;
    };
    fg::Chapter pdf;
    pdf.pdf_source = "/m/Ch 5.pdf";
    const struct {
        const char* name;
        fg::Chapter chapter;
        const char* ext;
        const char* filter;
        std::vector<std::string> extensions;
    } cases[] = {
        {"RAR upper case", archive("/m/Ch 3.RAR"), "rar", "Comic Book RAR", {"cbr", "rar"}},
        {"CBR", archive("/m/Ch 3.cbr"), "cbr", "Comic Book RAR", {"cbr", "rar"}},
        {"CbR mixed case", archive("/m/Ch 3.CbR"), "cbr", "Comic Book RAR", {"cbr", "rar"}},
        {"ZIP", archive("/m/Ch 4.zip"), "cbz", "Comic Book Archive", {"cbz", "zip"}},
        {"leading dot only", archive("/m/.rar"), "cbz", "Comic Book Archive", {"cbz", "zip"}},
        {"PDF", pdf, "pdf", "PDF", {"pdf"}},
        {"folder", folder, "cbz", "Comic Book Archive", {"cbz", "zip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fg::ChapterSaveKind kind = fg::default_chapter_extension(c.chapter);
        EXPECT_EQ(kind.extension, c.ext);
        EXPECT_EQ(kind.filter.name, c.filter);
        EXPECT_EQ(kind.filter.extensions, c.extensions);
    }
}

TEST(SaveNames, ChapterFileNameAndChosenExtension) {
    fg::Chapter c;
    c.name = "Ch*1";
    const std::string name = fg::default_chapter_file_name("A/B: C?", c);
    EXPECT_EQ(name, fg::sanitize_file_name("A/B: C?") + " - Ch_1.cbz");
    EXPECT_EQ(name.find_first_of("/:?*"), std::string::npos) << name;

    const struct {
        const char* chosen;
        const char* final;
    } cases[] = {
        {"/o/copy", "/o/copy.cbr"},
        {"/o/.hidden", "/o/.hidden.cbr"},
        {"/o/copy.zip", "/o/copy.zip"},
        {"/o/v1.2/copy", "/o/v1.2/copy.cbr"},
    };
    for (const auto& k : cases) EXPECT_EQ(fg::with_default_extension(k.chosen, "cbr"), fs::path(k.final));
}

TEST(SaveFlows, ImageBytesWrittenUnchangedUnderTheChosenName) {
    const fs::path dir = fgtest::temp_dir("pages");
    const std::string jpeg = std::string("\xff\xd8\xff\xe0 not really a jpeg", 22);
    apptest::write_file(dir / "012.jpg", jpeg);
    const fs::path out = fgtest::temp_dir("out") / "typed.png";

    Saved saved = run_with_choice(fg::save_image_task(file_page(dir / "012.jpg")), out);
    ASSERT_EQ(saved.dialogs.size(), 1u);
    EXPECT_EQ(saved.dialogs[0].kind, ui::DialogKind::SaveFile);
    EXPECT_EQ(saved.dialogs[0].title, "Save Image");
    EXPECT_FALSE(saved.dialogs[0].filter);
    EXPECT_EQ(saved.dialogs[0].default_name, "012.jpg");
    auto& result = std::get<msg::ImageSaved>(saved.answer).result;
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, out);
    EXPECT_EQ(read_all(out), jpeg);
}

TEST(SaveFlows, ImageFailuresAnswerTheirError) {
    const fs::path out = fgtest::temp_dir("out") / "x.png";
    // Dismissed.
    Saved dismissed = run_with_choice(fg::save_image_task(file_page("/nowhere/1.png")), std::nullopt);
    EXPECT_EQ(std::get<msg::ImageSaved>(dismissed.answer).result, std::unexpected(std::string("cancelled")));
    // The page cannot be read: nothing is written.
    Saved missing = run_with_choice(fg::save_image_task(file_page("/nowhere/1.png")), out);
    auto& error = std::get<msg::ImageSaved>(missing.answer).result;
    ASSERT_FALSE(error.has_value());
    EXPECT_FALSE(error.error().empty());
    EXPECT_FALSE(fs::exists(out));
    // A PDF page goes through rendering, which fails for a missing file.
    fg::PageEntry pdf{fg::PdfPageLocation{"/nowhere/a.pdf", 9}, 9};
    Saved rendered = run_with_choice(fg::save_image_task(pdf), out);
    EXPECT_EQ(rendered.dialogs.at(0).default_name, "page-0010.png");
    EXPECT_FALSE(std::get<msg::ImageSaved>(rendered.answer).result.has_value());
    EXPECT_FALSE(fs::exists(out));
}

TEST(SaveFlows, ChapterCopiedWithTheDefaultExtensionAdded) {
    const fs::path src = fgtest::temp_dir("src") / "Ch 3.cbr";
    apptest::write_file(src, "Rar!\x1a\x07 bytes of a rar");
    fg::Chapter chapter;
    chapter.name = "Ch 3";
    chapter.archive_source = src;
    const fs::path out = fgtest::temp_dir("out");

    Saved bare = run_with_choice(fg::save_chapter_task("Series", chapter), out / "copy");
    ASSERT_EQ(bare.dialogs.size(), 1u);
    EXPECT_EQ(bare.dialogs[0].kind, ui::DialogKind::SaveFile);
    EXPECT_EQ(bare.dialogs[0].title, "Save Chapter");
    EXPECT_EQ(bare.dialogs[0].default_name, "Series - Ch 3.cbr");
    ASSERT_TRUE(bare.dialogs[0].filter);
    EXPECT_EQ(bare.dialogs[0].filter->name, "Comic Book RAR");
    auto& written = std::get<msg::ChapterSaved>(bare.answer).result;
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(*written, out / "copy.cbr");
    EXPECT_EQ(read_all(out / "copy.cbr"), read_all(src));

    // Any extension the user typed is kept, whatever the chapter's kind.
    Saved typed = run_with_choice(fg::save_chapter_task("Series", chapter), out / "copy.zip");
    EXPECT_EQ(std::get<msg::ChapterSaved>(typed.answer).result, out / "copy.zip");
    EXPECT_EQ(read_all(out / "copy.zip"), read_all(src));

    Saved dismissed = run_with_choice(fg::save_chapter_task("Series", chapter), std::nullopt);
    EXPECT_EQ(std::get<msg::ChapterSaved>(dismissed.answer).result, std::unexpected(std::string("cancelled")));
}

TEST(SaveFlows, FolderChapterBecomesAZip) {
    const fs::path dir = fgtest::temp_dir("ch");
    apptest::write_file(dir / "1.png", "one");
    fg::Chapter chapter;
    chapter.name = "Ch 1";
    chapter.pages = {dir / "1.png"};
    const fs::path out = fgtest::temp_dir("out") / "ch";
    Saved saved = run_with_choice(fg::save_chapter_task("S", chapter), out);
    auto& written = std::get<msg::ChapterSaved>(saved.answer).result;
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(*written, fs::path(out.string() + ".cbz"));
    EXPECT_EQ(read_all(*written).substr(0, 2), "PK");
}

// The menu items start the flows only for what still exists.
TEST(SaveFlows, UpdateStartsTheDialogsForExistingTargets) {
    const fs::path dir = fgtest::temp_dir("pages");
    apptest::write_file(dir / "a.png", "A");
    apptest::write_file(dir / "b.png", "B");
    App app = apptest::fresh_app();
    app.context_menu = fg::ContextMenu{fg::ContextMenu::Library{}};
    app.reader.emplace();
    app.reader->pages = {file_page(dir / "a.png"), {fg::FileLocation{dir / "b.png"}, 1}};
    app.reader->page_count = 2;

    ui::Task beyond = fg::update(app, msg::SaveImage{2});
    EXPECT_EQ(beyond.kind(), ui::Task::Kind::None);
    EXPECT_FALSE(app.context_menu);

    ui::Task second = fg::update(app, msg::SaveImage{1});
    ASSERT_EQ(second.kind(), ui::Task::Kind::Dialog);
    EXPECT_EQ(second.dialog_request()->default_name, "b.png");
    const fs::path out = fgtest::temp_dir("out") / "b copy.png";
    Saved saved = run_with_choice(second, out);
    EXPECT_EQ(read_all(out), "B");

    // The answer prints the written path, and leaves the notice alone.
    testing::internal::CaptureStdout();
    fg::update(app, saved.answer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Image saved to: " + out.string() + "\n");
    EXPECT_FALSE(app.library.notice);

    fg::Manga with = apptest::manga("00000000000000aa", true);
    with.title = "T";
    app.library.entries = {apptest::manga("00000000000000bb"), with};
    EXPECT_EQ(fg::update(app, msg::SaveChapter{"00000000000000bb", 0}).kind(), ui::Task::Kind::None);
    EXPECT_EQ(fg::update(app, msg::SaveChapter{"00000000000000aa", 1}).kind(), ui::Task::Kind::None);
    EXPECT_EQ(fg::update(app, msg::SaveChapter{"gone", 0}).kind(), ui::Task::Kind::None);
    ui::Task chapter = fg::update(app, msg::SaveChapter{"00000000000000aa", 0});
    ASSERT_EQ(chapter.kind(), ui::Task::Kind::Dialog);
    EXPECT_EQ(chapter.dialog_request()->default_name, "T - Ch 1.cbz");

    // Without a reader no page can be saved.
    app.reader.reset();
    EXPECT_EQ(fg::update(app, msg::SaveImage{0}).kind(), ui::Task::Kind::None);
}

}  // namespace
