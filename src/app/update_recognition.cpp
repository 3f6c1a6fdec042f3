// Recognition and the editors of recognised text. Without an open reader
// each message keeps only the effects that do not need one.

#include <utility>
#include <vector>

#include "app/tasks_ocr.hpp"
#include "app/update.hpp"
#include "ocr/ocr_json.hpp"
#include "reader/reader_ocr.hpp"
#include "ui/operation.hpp"

namespace fg {
namespace {

using ui::Task;

// Must equal kBubbleEditorWidgetId in bubble/bubble_editor.hpp, and the JSON id must equal the id
// given to the text editor in ocr_json_editor_panel; otherwise the focus operations below target
// no widget.
inline constexpr const char* kBubbleEditorId = "ocr-editor";
inline constexpr const char* kJsonEditorId = "ocr-json";

// A batch of the tasks that are not none; a single task stays itself.
Task combine(std::vector<Task> tasks) {
    // Removing None tasks first means, for example, {none, save} returns the save task itself and
    // {none, none} returns none, rather than a batch holding empty tasks.
    std::erase_if(tasks, [](const Task& t) { return t.kind() == Task::Kind::None; });
    if (tasks.empty()) return Task::none();
    if (tasks.size() == 1) return std::move(tasks.front());
    return Task::batch(std::move(tasks));
}

// Builds an operation that moves keyboard focus to the widget with this id.
Task focus(const char* id) { return Task::operation(ui::Focus{id}); }

// Visitor over Message: each overload handles one recognition message and returns the follow-up
// task, and the template at the end turns every other message into none. reader() dereferences
// app.reader without a check, so each handler tests app.reader before calling it.
struct RecognitionHandler {
    App& app;

    void close_menu() { app.context_menu.reset(); }
    ReaderState& reader() { return *app.reader; }
    Task save() { return save_reader_ocr_results(reader()); }
    // Saves only when the helper reports that the results changed, so a no-op edit writes nothing.
    Task save_if(bool changed) { return changed ? save() : Task::none(); }

    // Starts the queue's front page when nothing is being recognised.
    Task start_next_ocr() {
        // An empty optional means there is nothing to start and no task is made; the page number
        // also indexes r.pages for the page's source.
        std::optional<std::uint64_t> page = take_next_ocr_page(reader());
        if (!page) return Task::none();
        const ReaderState& r = reader();
        return ocr_page_task(r.manga_id, r.chapter, *page, r.pages[*page]);
    }

    Task operator()(msg::DetectTextOnPage& m) {
        // The menu is closed even when no reader is open; the rest needs a reader.
        close_menu();
        if (!app.reader) return Task::none();
        reader().ocr_overlay = true;
        // Moving the page to the queue's front makes it the one start_next_ocr takes, unless a
        // page is already in flight.
        prioritise_ocr_page(reader(), m.page);
        return start_next_ocr();
    }

    Task operator()(msg::OcrPageFinished& m) {
        // A result is kept only for the open chapter and the page currently in flight, so a stale
        // answer cannot overwrite results or clear another page's in-flight mark.
        if (!app.reader || !is_reader_chapter(reader(), m.id, m.chapter) || reader().ocr_in_flight != m.page) {
            return Task::none();  // a late answer for another chapter or page
        }
        // Cleared before start_next_ocr below, so that call sees no page in flight and can take
        // the next one.
        reader().ocr_in_flight.reset();
        if (!m.result) {
            // A failure drops the whole remaining queue, not only this page, and reports through
            // the library notice.
            reader().ocr_queue.clear();
            app.library.notice = "OCR failed: " + m.result.error();
            return Task::none();
        }
        store_ocr_page(reader(), m.page, std::move(*m.result));
        // Storing, saving and starting the next page go together, so each finished page is
        // persisted as the queue advances.
        return combine({save(), start_next_ocr()});
    }

    Task operator()(msg::OcrResultsLoaded& m) {
        if (!app.reader || !is_reader_chapter(reader(), m.id, m.chapter)) return Task::none();
        // Results loaded for another chapter are ignored; a save follows only when accepting them
        // changed something.
        return save_if(accept_loaded_ocr_results(reader(), std::move(m.results)));
    }

    Task operator()(msg::ToggleOcrOverlay&) {
        if (!app.reader) return Task::none();
        ReaderState& r = reader();
        r.ocr_overlay = !r.ocr_overlay;
        // Turning the overlay on queues every page and starts the first; turning it off stops the
        // queue and closes any bubble edit.
        if (r.ocr_overlay) {
            queue_all_pages_for_ocr(r);
            return start_next_ocr();
        }
        r.ocr_queue.clear();  // a page in flight still finishes and is kept
        return save_if(cancel_bubble_edit(r));
    }

    Task operator()(msg::EditBubble& m) {
        close_menu();
        if (!app.reader) return Task::none();
        ReaderState& r = reader();
        // Clicking the bubble already being edited only refocuses it, without the close-and-reopen
        // that would save.
        if (r.box_editor && r.box_editor->page == m.page && r.box_editor->box_index == m.box_index) {
            return focus(kBubbleEditorId);
        }
        // The open edit is closed before the new one begins; the save covers the closed edit, and
        // focus moves only if the new edit opened.
        const bool closed = cancel_bubble_edit(r);
        const bool opened = begin_bubble_edit(r, m.page, m.box_index);
        return combine({save_if(closed), opened ? focus(kBubbleEditorId) : Task::none()});
    }

    Task operator()(msg::BubbleEditorAction& m) {
        if (app.reader) perform_bubble_edit(reader(), m.action);
        return Task::none();
    }

    Task operator()(msg::EndBubbleEdit&) {
        if (!app.reader) return Task::none();
        return save_if(cancel_bubble_edit(reader()));
    }

    Task operator()(msg::HideBubble& m) {
        close_menu();
        if (!app.reader) return Task::none();
        return save_if(hide_bubble(reader(), m.page, m.box_index));
    }

    Task operator()(msg::ShowHiddenBubbles& m) {
        close_menu();
        if (!app.reader) return Task::none();
        return save_if(show_hidden_bubbles(reader(), m.page));
    }

    Task operator()(msg::OpenOcrJsonEditor&) {
        close_menu();
        if (!app.reader) return Task::none();
        ReaderState& r = reader();
        // Any bubble edit is closed first, so the JSON below is built from ocr_results after that
        // edit has ended.
        Task saved = save_if(cancel_bubble_edit(r));
        r.ocr_overlay = true;
        JsonEditor editor;
        editor.pages_with_text = count_pages_with_text(r.ocr_results);
        editor.page_count = r.page_count;
        editor.content = ui::TextEditorContent(build_ocr_json(r.ocr_results));
        r.json_editor = std::move(editor);
        // Raising app.now to the clock keeps it from going backwards, and the modal fade restarts
        // from closed toward open at that moment.
        app.now = std::max(app.now, Clock::now());
        app.modal_fade = Animation(false, 180.0f, Easing::EaseOutExpo);
        app.modal_fade.go(true, app.now);
        return combine({std::move(saved), focus(kJsonEditorId)});
    }

    Task operator()(msg::OcrJsonEditorAction& m) {
        if (app.reader && reader().json_editor) reader().json_editor->content.perform(m.action);
        return Task::none();
    }

    Task operator()(msg::FocusOcrJsonEditor&) { return focus(kJsonEditorId); }

    Task operator()(msg::ApplyOcrJsonEditor&) {
        if (!app.reader || !reader().json_editor) return Task::none();
        ReaderState& r = reader();
        std::expected<void, std::string> applied = apply_ocr_json(r.ocr_results, r.json_editor->content.text());
        // On a parse or apply error the editor stays open, shows the message and takes focus
        // again, so the text is not lost.
        if (!applied) {
            r.json_editor->error = std::move(applied.error());
            return focus(kJsonEditorId);
        }
        // Success closes the editor and saves the results it changed.
        r.json_editor.reset();
        return save();
    }

    Task operator()(msg::CancelOcrJsonEditor&) {
        // Cancelling discards the editor's text without applying it.
        if (app.reader) reader().json_editor.reset();
        return Task::none();
    }

    template <class Other>
    Task operator()(Other&) { return Task::none(); }
};

}  // namespace

// Routes a message to the matching handler above; messages without one yield no task.
ui::Task update_recognition(App& app, Message& message) {
    return std::visit(RecognitionHandler{app}, message);
}

}  // namespace fg
