// Cover thumbnails, made in the heavy lane so that a large library decodes
// about as many covers at once as there are cores.

#include "app/tasks.hpp"
#include "app/ui_message.hpp"
#include "library/cover.hpp"

namespace fg {
namespace {

using CoverResult = std::expected<LoadedCover, std::string>;

// Runs on the pool: the display image is made there too, off the main thread.
CoverResult to_display(std::expected<Cover, std::string> cover) {
    if (!cover) return std::unexpected(std::move(cover.error()));
    ui::ImageHandle thumb = ui::ImageHandle::from_rgba(
        cover->thumbnail.width, cover->thumbnail.height, std::move(cover->thumbnail.rgba));
    if (thumb.empty()) return std::unexpected("cover thumbnail has no pixels");
    return LoadedCover{std::move(thumb), cover->accent};
}

auto cover_answer(std::string id) {
    return [id = std::move(id)](ui::Joined<CoverResult> r) {
        if (!r) return to_ui(msg::CoverLoaded{id, std::unexpected(std::move(r.error()))});
        return to_ui(msg::CoverLoaded{id, std::move(*r)});
    };
}

}  // namespace

ui::Task library_cover_task(const Manga& manga) {
    // Only what the page choice reads.
    Manga copy;
    copy.id = manga.id;
    copy.source = manga.source;
    copy.chapters = manga.chapters;
    copy.cover_path = manga.cover_path;
    return ui::Task::job([m = std::move(copy)] { return to_display(first_page_cover(m)); },
                         cover_answer(manga.id), ui::Lane::Heavy);
}

ui::Task scanned_cover_task(std::string id, PageEntry page) {
    return ui::Task::job([p = std::move(page)] { return to_display(make_cover_thumbnail(p)); },
                         cover_answer(std::move(id)), ui::Lane::Heavy);
}

}  // namespace fg
