// Listing the pages of a manga without chapters.

#include "app/tasks.hpp"
#include "app/ui_message.hpp"
#include "manga/page_list.hpp"

namespace fg {

ui::Task list_manga_pages_task(std::string id, MangaSource source) {
    return ui::Task::job(
        [source = std::move(source)] { return list_manga_pages(source); },
        [id = std::move(id)](ui::Joined<std::expected<PageList, std::string>> r) {
            // The chapter key is always nullopt here; a listing error and a runtime failure both
            // answer ChapterOpened under the same id, with the error text as the result.
            if (!r) return to_ui(msg::ChapterOpened{std::nullopt, std::unexpected(std::move(r.error())), id});
            return to_ui(msg::ChapterOpened{std::nullopt, std::move(*r), id});
        });
}

}  // namespace fg
