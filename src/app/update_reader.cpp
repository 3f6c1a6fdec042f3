// The reader side of `update`. Without an open reader each message keeps
// only the effects that do not need one.

#include "app/tasks.hpp"
#include "app/update.hpp"
#include "ui/operation.hpp"

namespace fg {
namespace {

using ui::Task;

struct ReaderHandler {
    App& app;

    Task operator()(msg::CloseReader&) {
        if (app.reader) return Task::none();
        std::vector<Task> tasks;
        tasks.push_back(save_library_task(app.library.entries));
        if (app.selected_manga) {
            tasks.push_back(Task::operation(
                ui::ScrollTo{"chapter-list-scroll", std::nullopt, app.chapter_list_offset}));
        }
        return Task::batch(std::move(tasks));
    }
    Task operator()(msg::PageLoaded& m) {
        if (m.result) app.now = std::max(app.now, Clock::now());
        return Task::none();
    }

    template <class Other>
    Task operator()(Other&) { return Task::none(); }
};

}  // namespace

ui::Task update_reader(App& app, Message& message) {
    return std::visit(ReaderHandler{app}, message);
}

}  // namespace fg
