// The reader side of `update`: opening and closing the reader, page loads,
// navigation, the view settings (each saved to "prefs.json"), zoom, drag
// panning and vertical-scroll tracking. Apart from opening a chapter, every
// message needs an open reader and otherwise does nothing; closing still
// saves the library.

#include "app/tasks.hpp"
#include "app/tasks_reader.hpp"
#include "app/ui_message.hpp"
#include "app/update.hpp"
#include "manga/page_list.hpp"
#include "reader/page_window.hpp"
#include "reader/reader_nav.hpp"
#include "reader/reader_ocr.hpp"
#include "support/path_text.hpp"
#include "support/utf8.hpp"
#include "ui/operation.hpp"

namespace fg {
namespace {

using ui::Task;

// Names the chapter list's scrollable so closing the reader can restore its saved offset.
inline constexpr const char* kChapterListScrollId = "chapter-list-scroll";

// Same forward-only update of `now` as on the library side.
void set_now(App& app) { app.now = std::max(app.now, Clock::now()); }

// The tasks that exist, as one batch.
Task batch_of(std::initializer_list<Task> tasks) {
    // Tasks of kind None are dropped, so a batch of {none, save} holds only the save.
    std::vector<Task> kept;
    for (const Task& t : tasks) {
        if (t.kind() != Task::Kind::None) kept.push_back(t);
    }
    return Task::batch(std::move(kept));
}

Task scroll_task(std::optional<ui::ScrollTo> op) {
    // A scroll operation is issued only when the step returned a target.
    return op ? Task::operation(std::move(*op)) : Task::none();
}

const Chapter* chapter_at(const Manga& manga, std::optional<std::uint64_t> index) {
    // Null when no index is given, the manga has no chapters, or the index is past the end.
    if (!index || !manga.chapters || *index >= manga.chapters->size()) return nullptr;
    return &(*manga.chapters)[*index];
}

// The file name of an archive or PDF read without chapters.
std::optional<std::string> source_file_name(const MangaSource& source) {
    // Folders have no file name to show, so the subtitle stays empty.
    if (source.is_folder()) return std::nullopt;
    std::optional<std::string_view> name = path_file_name(source.path());
    if (!name || !is_valid_utf8(*name)) return std::nullopt;
    return std::string(*name);
}

ReaderState build_reader(const App& app, const Manga& manga, std::optional<std::uint64_t> chapter,
                         std::vector<PageEntry> pages) {
    std::optional<std::string> subtitle;
    std::uint64_t start = 0;
    // In chapter mode the subtitle and start page come from the chapter; if its index is out of
    // range both stay at nullopt and 0. Otherwise the whole source's file name and
    // `last_read_page` are used.
    if (chapter && manga.chapters) {
        if (const Chapter* c = chapter_at(manga, chapter)) {
            subtitle = c->name;
            start = c->last_read_page;
        }
    } else {
        subtitle = source_file_name(manga.source);
        start = manga.last_read_page;
    }
    std::optional<std::uint64_t> count;
    // The chapter count is given only when the manga has a chapter list.
    if (manga.chapters) count = manga.chapters->size();
    return reader_state_new(manga.id, manga.title, std::move(subtitle), std::move(pages), start,
                            chapter, count, app.prefs);
}

struct ReaderHandler {
    App& app;

    // Precondition: `app.reader` is set; every caller checks it first.
    ReaderState& reader() { return *app.reader; }

    Task page_window() { return load_pages_task(request_page_window(reader())); }

    Task operator()(msg::OpenChapter& m) {
        const Manga* manga = find_manga(app.library, m.id);
        if (!manga) return Task::none();
        const Chapter* chapter = chapter_at(*manga, m.chapter);
        if (!chapter) return Task::none();
        // Pages are resolved here, before any message goes out; details are closed only on
        // success, and either outcome travels on as `ChapterOpened` so a failure becomes the
        // notice there.
        std::expected<PageList, std::string> pages = resolve_chapter_pages(*chapter);
        if (pages) app.selected_manga.reset();
        return Task::done(to_ui(msg::ChapterOpened{m.chapter, std::move(pages), std::move(m.id)}));
    }

    Task operator()(msg::ChapterOpened& m) {
        if (!m.pages) {
            app.library.notice = std::move(m.pages.error());
            return Task::none();
        }
        const Manga* manga = find_manga(app.library, m.id);
        if (!manga) return Task::none();
        // Any reader already open is replaced by the new one.
        app.reader = build_reader(app, *manga, m.chapter, std::move(*m.pages));
        // The page window and the saved recognition results are requested together.
        return batch_of({page_window(), load_ocr_results_task(m.id, m.chapter)});
    }

    Task operator()(msg::CloseReader&) {
        Task results;
        if (app.reader) {
            // Recognition results are saved before the reader is moved out of `app.reader`.
            results = save_ocr_results(reader());
            ReaderState closed = std::move(*app.reader);
            app.reader.reset();
            // A page, bubble or recognition menu left open (Escape leaves
            // it) would otherwise show over the library.
            app.context_menu.reset();
            // Progress goes to the chapter when one was open, else to the whole manga; after a
            // chapter the details list is shown again.
            if (closed.chapter) {
                record_reading_progress(app.library, closed.manga_id, *closed.chapter,
                                        closed.current_page);
                app.selected_manga = closed.manga_id;
            } else {
                set_last_read_page(app.library, closed.manga_id, closed.current_page);
            }
        }
        Task library = save_library_task(app.library.entries);
        if (!app.selected_manga) return batch_of({library, results});
        // The chapter list is scrolled back to the offset it had when it was left.
        Task scroll = Task::operation(
            ui::ScrollTo{kChapterListScrollId, std::nullopt, app.chapter_list_offset});
        return batch_of({library, results, scroll});
    }

    Task step_chapter(bool forward) {
        if (!app.reader) return Task::none();
        ReaderState& r = reader();
        // Without a chapter, or at the first or last chapter in that direction, nothing happens;
        // otherwise progress is recorded before leaving, and chapter 3 steps to 4 forward or 2
        // back.
        if (!r.chapter || !(forward ? has_next_chapter(r) : has_previous_chapter(r))) return Task::none();
        record_reading_progress(app.library, r.manga_id, *r.chapter, r.current_page);
        const std::uint64_t target = forward ? *r.chapter + 1 : *r.chapter - 1;
        // Stepping reuses the `OpenChapter` path, so resolution and errors are handled there.
        return Task::done(to_ui(msg::OpenChapter{r.manga_id, target}));
    }
    Task operator()(msg::PreviousChapter&) { return step_chapter(false); }
    Task operator()(msg::NextChapter&) { return step_chapter(true); }

    Task operator()(msg::PageLoaded& m) {
        if (!m.result) {
            // A page that failed to load appends its error to the reader's title.
            if (app.reader) reader().title += " — error: " + m.result.error();
            return Task::none();
        }
        set_now(app);
        if (!app.reader) return Task::none();
        // When the image is not stored nothing follows; when bubble colours were newly estimated,
        // the results are saved.
        if (!store_page_image(reader(), m.page, std::move(*m.result), app.now)) return Task::none();
        if (estimate_bubble_colors(reader(), m.page)) return save_ocr_results(reader());
        return Task::none();
    }

    Task operator()(msg::NextPage&) {
        if (!app.reader) return Task::none();
        next_page(reader());
        return page_window();
    }
    Task operator()(msg::PreviousPage&) {
        if (!app.reader) return Task::none();
        previous_page(reader());
        return page_window();
    }

    Task operator()(msg::SetFitMode& m) {
        if (!app.reader) return Task::none();
        Task scroll = scroll_task(set_fit_mode(reader(), m.mode));
        // The fit mode is stored from the message, while reading mode, spacing and zoom are copied
        // back from the reader after its setter has run.
        app.prefs.fit_mode = m.mode;
        return batch_of({scroll, save_prefs(app.prefs)});
    }
    Task operator()(msg::SetReadingMode& m) {
        if (!app.reader) return Task::none();
        Task scroll = scroll_task(set_reading_mode(reader(), m.mode));
        app.prefs.reading_mode = reader().reading_mode;
        // The page window is requested again after a reading-mode change, together with any scroll
        // and the saved preferences.
        return batch_of({page_window(), scroll, save_prefs(app.prefs)});
    }
    Task operator()(msg::SetDirection& m) {
        if (!app.reader) return Task::none();
        reader().direction = m.direction;
        app.prefs.direction = m.direction;
        return save_prefs(app.prefs);
    }
    Task operator()(msg::SetSpacing& m) {
        if (!app.reader) return Task::none();
        Task scroll = scroll_task(set_page_spacing(reader(), m.spacing));
        app.prefs.spacing = reader().spacing;
        return batch_of({scroll, save_prefs(app.prefs)});
    }

    // `Step` is one of the zoom functions; it changes the reader and may return a scroll target,
    // and the resulting zoom is saved to the preferences.
    template <class Step>
    Task zoom(Step step) {
        if (!app.reader) return Task::none();
        Task scroll = scroll_task(step(reader()));
        app.prefs.zoom = reader().zoom;
        return batch_of({scroll, save_prefs(app.prefs)});
    }
    Task operator()(msg::ZoomIn&) { return zoom(zoom_in); }
    Task operator()(msg::ZoomOut&) { return zoom(zoom_out); }
    Task operator()(msg::ResetZoom&) { return zoom(reset_zoom); }

    Task operator()(msg::ToggleToolbar&) {
        if (app.reader) reader().toolbar_visible = !reader().toolbar_visible;
        return Task::none();
    }

    Task operator()(msg::PagePressed&) {
        if (!app.reader) return Task::none();
        // A press starts a drag and cancels any bubble edit, saving the results when an edit was
        // cancelled.
        reader().drag = DragState{DragState::Pressed{}};
        if (cancel_bubble_edit(reader())) return save_ocr_results(reader());
        return Task::none();
    }
    Task operator()(msg::PagePointerMoved& m) {
        if (!app.reader) return Task::none();
        std::optional<ui::Vector> delta = drag_pan_delta(reader(), m.x, m.y);
        if (!delta) return Task::none();
        // Pointer motion only pans once `drag_pan_delta` yields a delta, which is turned into a
        // scroll of the reader.
        return Task::operation(scroll_reader_by(delta->x, delta->y));
    }
    Task operator()(msg::PageReleased&) {
        if (app.reader) reader().drag = DragState{DragState::Idle{}};
        return Task::none();
    }
    Task operator()(msg::ReaderScrolled& m) {
        if (!app.reader) return Task::none();
        // Tracking the scroll position may itself yield a scroll target, which is issued as an
        // operation.
        return scroll_task(track_scroll_position(reader(), m.viewport));
    }

    // Messages of the library and of recognition never come here.
    template <class Other>
    Task operator()(Other&) { return Task::none(); }
};

}  // namespace

// Messages of the library and of recognition reach the catch-all overload, which returns no task.
ui::Task update_reader(App& app, Message& message) {
    return std::visit(ReaderHandler{app}, message);
}

}  // namespace fg
