// Library, preferences, results, pickers and import tasks.

#include "app/tasks.hpp"

#include <memory>

#include "app/ui_message.hpp"
#include "library/import_scan.hpp"
#include "library/library_file.hpp"
#include "ocr/results_file.hpp"
#include "support/atomic_file.hpp"

namespace fg {

using ui::Joined;
using ui::Step;
using ui::Task;

// Without a config directory it answers the error at once and never starts the blocking step;
// otherwise the load runs blocking, and a runtime failure becomes the same error-shaped message.
Task load_library_task() {
    return Task::steps([] {
        std::optional<std::filesystem::path> path = library_path();
        if (!path) {
            return Step::answer(to_ui(msg::LibraryLoaded{std::unexpected("no config dir")}));
        }
        return Step::blocking(
            [p = *path] { return load_library(p); },
            [](Joined<std::expected<std::vector<Manga>, std::string>> r) {
                if (!r) return to_ui(msg::LibraryLoaded{std::unexpected(std::move(r.error()))});
                return to_ui(msg::LibraryLoaded{std::move(*r)});
            });
    });
}

Task load_prefs_task() {
    return Task::job([] { return load_prefs_for_task(); },
                     [](Joined<ReaderPrefs> r) {
                         // A failed job falls back to default prefs rather than to an error.
                         return to_ui(msg::PrefsLoaded{r ? *r : ReaderPrefs{}});
                     });
}

Task window_size_task() {
    return Task::window_size([](float w, float h) { return to_ui(msg::WindowResized{w, h}); });
}

Task save_library_task(std::vector<Manga> entries) {
    const std::uint64_t order = next_save_order();
    // The entries move into one shared const snapshot, so each copy of the closures copies only
    // the pointer, and the data cannot change before the write.
    auto snapshot = std::make_shared<const std::vector<Manga>>(std::move(entries));
    return Task::steps([snapshot, order] {
        std::optional<std::filesystem::path> path = library_path();
        // Without a library path nothing is written, but the saved message still comes, so the
        // caller always gets exactly one answer.
        if (!path) return Step::answer(to_ui(msg::LibrarySaved{}));
        return Step::blocking(
            [snapshot, order, p = *path] {
                // Errors are not reported; the answer carries nothing.
                (void)save_library(p, *snapshot, order);
                // The true only gives Joined a value; the answer below ignores it.
                return true;
            },
            [](Joined<bool>) { return to_ui(msg::LibrarySaved{}); });
    });
}

Task save_prefs_task(ReaderPrefs prefs) {
    const std::uint64_t order = next_save_order();
    // Unlike the library save, this is one perform call with no separate path step; the order
    // number taken above goes with it.
    return Task::perform([prefs, order] {
        save_prefs_for_task(prefs, order);
        return to_ui(msg::PrefsSaved{});
    });
}

Task pick_folder_task() {
    ui::DialogRequest request{ui::DialogKind::PickFolder, pick_folder_title, std::nullopt, {}};
    return Task::dialog(std::move(request), [](ui::DialogAnswer answer) {
        // The dialog's answer is wrapped unchanged in FolderPicked, whether a folder was chosen or
        // not.
        return Task::done(to_ui(msg::FolderPicked{std::move(answer)}));
    });
}

Task pick_file_task() {
    ui::DialogRequest request{ui::DialogKind::PickFile, pick_file_title,
                              ui::FileFilter{"Manga files", {"cbz", "zip", "cbr", "rar", "pdf"}},
                              {}};
    return Task::dialog(std::move(request), [](ui::DialogAnswer answer) {
        return Task::done(to_ui(msg::FilePicked{std::move(answer)}));
    });
}

ui::Message import_answer(Joined<std::expected<ScannedManga, std::string>> r) {
    if (!r) return to_ui(msg::MangaScanned{std::unexpected(std::move(r.error()))});
    return to_ui(msg::MangaScanned{std::move(*r)});
}

Task import_task(MangaSource source) {
    return Task::job([source = std::move(source)] { return scan_manga_path(source); }, import_answer);
}

Task load_ocr_results_task(std::string id, std::optional<std::uint64_t> chapter) {
    return Task::job([id, chapter] { return load_ocr_results_for_task(id, chapter); },
                     [id, chapter](Joined<OcrResults> r) {
                         return to_ui(msg::OcrResultsLoaded{chapter, id, r ? std::move(*r) : OcrResults{}});
                     });
}

Task save_ocr_results_task(std::string id, std::optional<std::uint64_t> chapter, OcrResults results) {
    const std::uint64_t order = next_save_order();
    auto snapshot = std::make_shared<const OcrResults>(std::move(results));
    return Task::steps([id = std::move(id), chapter, snapshot, order] {
        // prepare_ocr_results_save can return nothing, and then the task answers OcrResultsSaved
        // without any blocking write.
        std::optional<OcrResultsWrite> write = prepare_ocr_results_save(id, chapter, *snapshot, order);
        if (!write) return Step::answer(to_ui(msg::OcrResultsSaved{}));
        return Step::blocking(
            [w = std::move(*write)] {
                write_ocr_results_job(w);
                return true;
            },
            [](Joined<bool>) { return to_ui(msg::OcrResultsSaved{}); });
    });
}

}  // namespace fg
