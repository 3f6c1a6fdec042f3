// Page loads for the reader, decoded in the heavy lane so that a long
// vertical strip decodes about as many pages at once as there are cores.

#include "app/tasks_reader.hpp"

#include "app/tasks.hpp"
#include "app/ui_message.hpp"
#include "manga/decode.hpp"

namespace fg {
namespace {

using PageResult = std::expected<ui::ImageHandle, std::string>;

// Runs on the pool, so the handle is made off the main thread too.
PageResult decode_to_handle(const PageEntry& entry) {
    std::expected<PageImage, std::string> image = load_page_image(entry);
    if (!image) return std::unexpected(std::move(image.error()));
    ui::ImageHandle handle =
        ui::ImageHandle::from_rgba(image->width, image->height, std::move(image->rgba));
    if (handle.empty()) return std::unexpected("page image has no pixels");
    return handle;
}

}  // namespace

ui::Task load_page_task(PageEntry entry) {
    const std::uint64_t index = entry.index;
    return ui::Task::job(
        [e = std::move(entry)] { return decode_to_handle(e); },
        [index](ui::Joined<PageResult> r) {
            if (!r) return to_ui(msg::PageLoaded{index, std::unexpected(std::move(r.error()))});
            return to_ui(msg::PageLoaded{index, std::move(*r)});
        },
        ui::Lane::Heavy);
}

ui::Task load_pages_task(const std::vector<PageEntry>& entries) {
    if (entries.empty()) return ui::Task::none();
    std::vector<ui::Task> loads;
    loads.reserve(entries.size());
    for (const PageEntry& e : entries) loads.push_back(load_page_task(e));
    return ui::Task::batch(std::move(loads));
}

ui::Task save_prefs(const ReaderPrefs& prefs) { return save_prefs_task(prefs); }

ui::Task save_ocr_results(const ReaderState& reader) {
    return save_ocr_results_task(reader.manga_id, reader.chapter, reader.ocr_results);
}

}  // namespace fg
