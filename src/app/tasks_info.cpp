// The information dialog's rows, built in the heavy lane (they decode pages
// and render PDF pages).

#include "app/info_rows.hpp"
#include "app/tasks.hpp"
#include "app/ui_message.hpp"

namespace fg {
namespace {

template <class Work>
ui::Task info_task(Work work) {
    return ui::Task::job(std::move(work), information_answer, ui::Lane::Heavy);
}

}  // namespace

ui::Message information_answer(ui::Joined<InfoRows> rows) {
    if (!rows) return to_ui(msg::InformationLoaded{{"Information", {{"Error", std::move(rows.error())}}}});
    return to_ui(msg::InformationLoaded{std::move(*rows)});
}

ui::Task manga_info_task(Manga manga) {
    return info_task([m = std::move(manga)] { return manga_info_rows(m); });
}

ui::Task page_info_task(PageEntry page) {
    return info_task([p = std::move(page)] { return page_info_rows(p); });
}

ui::Task chapter_info_task(std::string manga_title, Chapter chapter) {
    return info_task([t = std::move(manga_title), c = std::move(chapter)] { return chapter_info_rows(t, c); });
}

}  // namespace fg
