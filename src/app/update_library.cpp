// The library side of `update`: importing, covers, removal, menus, the
// information dialog, save answers, window and input events.

#include <cstdio>
#include <string>

#include "app/shortcuts.hpp"
#include "app/tasks.hpp"
#include "app/update.hpp"
#include "library/classify.hpp"
#include "support/path_text.hpp"

namespace fg {
namespace {

using ui::Task;

// `now` only moves forward: a `Tick` can stamp a later instant than `Clock::now` returns here, and
// the max keeps animations from restarting in the past.
void set_now(App& app) { app.now = std::max(app.now, Clock::now()); }

// Persists the whole entries list; it is issued after every change to the entries.
Task save_library(const App& app) { return save_library_task(app.library.entries); }

// Flushing makes the line appear at once even when stdout is a pipe and fully buffered.
void print_line(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// `scanning` is set here and cleared by `MangaScanned`, whether that scan succeeds or fails.
Task start_import(App& app, MangaSource source) {
    app.scanning = true;
    return import_task(std::move(source));
}

// The rows job of the dialog's target; none when the target is gone, and the
// dialog then stays in its loading state until it is closed.
Task information_task(const App& app, const InfoTarget& target) {
    // Each alternative checks that its manga, reader, page or chapter still exists and that its
    // index is in range before starting a job.
    struct Start {
        const App& app;
        Task operator()(const InfoTarget::Manga& t) const {
            const Manga* manga = find_manga(app.library, t.id);
            return manga ? manga_info_task(*manga) : Task::none();
        }
        Task operator()(const InfoTarget::Page& t) const {
            if (!app.reader || t.page >= app.reader->pages.size()) return Task::none();
            return page_info_task(app.reader->pages[t.page]);
        }
        Task operator()(const InfoTarget::Chapter& t) const {
            const Manga* manga = find_manga(app.library, t.id);
            if (!manga || !manga->chapters || t.chapter >= manga->chapters->size()) return Task::none();
            return chapter_info_task(manga->title, (*manga->chapters)[t.chapter]);
        }
    };
    return std::visit(Start{app}, target.kind);
}

// Shortcuts exist only in the reader, which maps its own keys.
Task keyboard_shortcut(App& app, const ui::KeyPressed& press) { return map_key_to_message(app, press); }

struct LibraryHandler {
    App& app;

    Task operator()(msg::PickFolder&) {
        // Opening a picker clears any earlier notice so an old error does not linger.
        app.library.notice.reset();
        return pick_folder_task();
    }
    Task operator()(msg::PickFile&) {
        app.library.notice.reset();
        return pick_file_task();
    }
    Task operator()(msg::FolderPicked& m) {
        // An empty path means the picker was dismissed, so nothing is imported.
        if (!m.path) return Task::none();
        return start_import(app, MangaSource::folder(std::move(*m.path)));
    }
    Task operator()(msg::FilePicked& m) {
        if (!m.path) return Task::none();
        // `classify_path` decides the kind of source; a path it cannot classify only sets a
        // notice.
        std::optional<MangaSource> source = classify_path(*m.path);
        if (!source) {
            app.library.notice = "unsupported file: " + path_display(*m.path);
            return Task::none();
        }
        return start_import(app, std::move(*source));
    }
    Task operator()(msg::MangaScanned& m) {
        app.scanning = false;
        if (!m.result) {
            app.library.notice = std::move(m.result.error());
            return Task::none();
        }
        ScannedManga& scanned = *m.result;
        // The id is copied before `scanned.manga` is moved into the library, since the moved-from
        // manga cannot be read afterwards.
        const std::string id = scanned.manga.id;
        upsert_library_entry(app.library, std::move(scanned.manga));
        std::vector<Task> tasks;
        // The library is saved in the same batch as the cover job, so the new entry is persisted
        // whether or not a cover follows.
        tasks.push_back(save_library(app));
        if (scanned.cover_page) {
            tasks.push_back(scanned_cover_task(id, std::move(*scanned.cover_page)));
        } else {
            // No page to make a cover from: the card keeps its placeholder
            // now rather than waiting (and animating) for a cover that never comes.
            app.library.failed_covers.insert(id);
        }
        return Task::batch(std::move(tasks));
    }
    Task operator()(msg::CoverLoaded& m) {
        if (!m.result) {
            // A failed cover marks the id so the card keeps its placeholder instead of waiting for
            // one.
            app.library.failed_covers.insert(m.id);
            return Task::none();
        }
        // `now` is refreshed first so the cover's fade starts at the current instant.
        set_now(app);
        app.library.covers.insert_or_assign(m.id, std::move(m.result->thumbnail));
        app.library.accents.insert_or_assign(m.id, m.result->accent);
        app.library.cover_fades.start_animation_by_name(m.id, app.now);
        return Task::none();
    }
    Task operator()(msg::RemoveManga& m) {
        // The menu is closed before the removal, since it may point at the manga being removed.
        app.context_menu.reset();
        remove_library_entry(app.library, m.id);
        return save_library(app);
    }
    Task operator()(msg::ClearLibrary&) {
        app.context_menu.reset();
        clear_library(app.library);
        return save_library(app);
    }
    Task operator()(msg::OpenLibraryMenu&) {
        open_context_menu(app, {ContextMenu::Library{}});
        return Task::none();
    }
    Task operator()(msg::OpenMangaMenu& m) {
        open_context_menu(app, {ContextMenu::Manga{std::move(m.id)}});
        return Task::none();
    }
    Task operator()(msg::OpenPageMenu& m) {
        // The page menu is given the count of hidden boxes on that page, 0 when no reader is open.
        open_context_menu(app, {ContextMenu::Page{m.page, count_flagged_records(app.reader, m.page)}});
        return Task::none();
    }
    Task operator()(msg::OpenChapterMenu& m) {
        open_context_menu(app, {ContextMenu::Chapter{std::move(m.id), m.chapter}});
        return Task::none();
    }
    Task operator()(msg::OpenOcrMenu&) {
        open_context_menu(app, {ContextMenu::OcrToggle{}});
        return Task::none();
    }
    Task operator()(msg::OpenBubbleMenu& m) {
        open_context_menu(app, {ContextMenu::Bubble{m.page, m.box_index}});
        return Task::none();
    }
    Task operator()(msg::CloseContextMenu&) {
        app.context_menu.reset();
        return Task::none();
    }
    Task operator()(msg::SaveImage& m) {
        app.context_menu.reset();
        // The page index may be stale once the menu closes, so an out-of-range page or a closed
        // reader does nothing.
        if (!app.reader || m.page >= app.reader->pages.size()) return Task::none();
        return save_image_task(app.reader->pages[m.page]);
    }
    Task operator()(msg::SaveChapter& m) {
        app.context_menu.reset();
        const Manga* manga = find_manga(app.library, m.id);
        // A missing manga, a manga without a chapter list, or an index past its end does nothing.
        if (!manga || !manga->chapters || m.chapter >= manga->chapters->size()) return Task::none();
        return save_chapter_task(manga->title, (*manga->chapters)[m.chapter]);
    }
    Task operator()(msg::ImageSaved& m) {
        if (m.result) {
            // Success is only printed to stdout; the notice is left unchanged.
            print_line("Image saved to: " + path_display(*m.result));
        } else {
            app.library.notice = "Failed to save image: " + m.result.error();
        }
        return Task::none();
    }
    Task operator()(msg::ChapterSaved& m) {
        if (m.result) {
            print_line("Chapter saved to: " + path_display(*m.result));
        } else if (m.result.error() != "cancelled") {
            app.library.notice = "Failed to save chapter: " + m.result.error();
        }
        return Task::none();
    }
    Task operator()(msg::ShowInformation& m) {
        app.context_menu.reset();
        // Rows start as nullopt, the loading state, and the 180 ms fade runs from hidden to shown.
        app.info = InfoDialog{std::move(m.target), std::nullopt};
        set_now(app);
        app.modal_fade = Animation(false, 180.0f, Easing::EaseOutExpo);
        app.modal_fade.go(true, app.now);
        // The target is read back from `app.info` because `m.target` was moved into it.
        return information_task(app, app.info->target);
    }
    Task operator()(msg::InformationLoaded& m) {
        // Rows that arrive after the dialog was closed are dropped.
        if (app.info) app.info->rows = std::move(m.rows);
        return Task::none();
    }
    Task operator()(msg::CloseInformation&) {
        app.info.reset();
        return Task::none();
    }
    Task operator()(msg::LibraryLoaded& m) {
        // A failed load leaves the current entries untouched and starts no cover jobs.
        if (!m.result) return Task::none();
        app.library.entries = std::move(*m.result);
        app.library.card_hover.clear();
        std::vector<Task> covers;
        covers.reserve(app.library.entries.size());
        // One cover job per entry, all batched together.
        for (const Manga& manga : app.library.entries) covers.push_back(library_cover_task(manga));
        return Task::batch(std::move(covers));
    }
    Task operator()(msg::LibrarySaved&) { return Task::none(); }
    Task operator()(msg::PrefsSaved&) { return Task::none(); }
    Task operator()(msg::OcrResultsSaved&) { return Task::none(); }
    Task operator()(msg::OpenManga& m) {
        const Manga* manga = find_manga(app.library, m.id);
        if (!manga) return Task::none();
        // A manga with chapters opens its details list, scrolled back to the top; one without
        // chapters has its pages listed directly.
        if (manga->chapters) {
            app.selected_manga = m.id;
            app.chapter_list_offset = 0.0f;
            return Task::none();
        }
        return list_manga_pages_task(m.id, manga->source);
    }
    Task operator()(msg::CloseMangaDetails&) {
        app.selected_manga.reset();
        app.chapter_list_offset = 0.0f;
        return Task::none();
    }
    Task operator()(msg::ChapterListScrolled& m) {
        // Negative offsets are clamped to 0, so a later restore never scrolls above the start of
        // the list.
        app.chapter_list_offset = std::max(m.viewport.absolute.y, 0.0f);
        return Task::none();
    }
    Task operator()(msg::KeyboardEvent& m) {
        // Only key presses can trigger shortcuts; every other keyboard event is ignored.
        auto* press = std::get_if<ui::KeyPressed>(&m.event);
        if (!press) return Task::none();
        return keyboard_shortcut(app, *press);
    }
    Task operator()(msg::FileDropped& m) {
        // A drop ends the hover state and fades the drop overlay out before anything else is
        // checked.
        if (app.file_hovering) {
            app.file_hovering = false;
            set_now(app);
            app.drop_fade.go(false, app.now);
        }
        // While the reader is open, drops are ignored once the hover is cleared.
        if (app.reader) return Task::none();
        std::optional<MangaSource> source = classify_path(m.path);
        if (!source) {
            app.library.notice = "unsupported drop: " + path_display(m.path);
            return Task::none();
        }
        app.library.notice.reset();
        return start_import(app, std::move(*source));
    }
    Task operator()(msg::FileHovering& m) {
        // Repeated hover states and hovering while the reader is open change nothing, so the fade
        // is not restarted.
        if (app.reader || m.hovering == app.file_hovering) return Task::none();
        app.file_hovering = m.hovering;
        set_now(app);
        app.drop_fade.go(m.hovering, app.now);
        return Task::none();
    }
    Task operator()(msg::CursorMoved& m) {
        app.cursor = {m.x, m.y};
        return Task::none();
    }
    Task operator()(msg::WindowResized& m) {
        app.window_size = {m.width, m.height};
        return Task::none();
    }
    Task operator()(msg::Tick& m) {
        // Frame instants and the instants read by `update` share one clock;
        // keep `now` from stepping back when a frame was stamped earlier.
        app.now = std::max(app.now, m.at);
        // Each tick prunes finished library animations and, when the reader is open, finished page
        // fades.
        prune_library_animations(app.library, app.now);
        if (app.reader) app.reader->page_fades.prune_animations_by_id(app.now);
        return Task::none();
    }
    Task operator()(msg::MangaHovered& m) {
        set_now(app);
        // Card hovers are keyed by the manga's id, while chapter hovers below are keyed by the
        // chapter index.
        app.library.card_hover.animate_by_name(m.id, m.hovered, app.now);
        return Task::none();
    }
    Task operator()(msg::ChapterHovered& m) {
        set_now(app);
        app.library.chapter_hover.animate_by_id(m.chapter, m.hovered, app.now);
        return Task::none();
    }
    Task operator()(msg::PrefsLoaded& m) {
        // Loaded preferences replace the current ones wholesale.
        app.prefs = m.prefs;
        return Task::none();
    }

    // Messages of the reader and of recognition never come here.
    template <class Other>
    Task operator()(Other&) { return Task::none(); }
};

}  // namespace

// Each message is visited once; those of the reader and of recognition fall to the catch-all
// overload, which returns no task.
ui::Task update_library(App& app, Message& message) {
    return std::visit(LibraryHandler{app}, message);
}

}  // namespace fg
