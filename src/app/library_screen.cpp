#include "app/library_screen.hpp"

#include <algorithm>
#include <cmath>

#include "app/widgets_common.hpp"

namespace fg {

CardGeometry card_geometry(float window_width) {
    CardGeometry g;
    g.content_width = std::max(window_width - 64.0f, 1.0f);
    g.columns = std::max(static_cast<int>(std::ceil((g.content_width + 18.0f) / 186.0f)), 1);
    g.cell = std::max((g.content_width - static_cast<float>(g.columns - 1) * 18.0f) /
                          static_cast<float>(g.columns), 1.0f);
    g.inner = std::max(g.cell - 24.0f, 1.0f);
    g.title_limit = static_cast<std::size_t>(std::max(std::floor(g.inner / 7.56f), 1.0f));
    g.count_limit = static_cast<std::size_t>(std::max(std::floor(g.inner / 6.3f), 1.0f));
    return g;
}

namespace {

std::uint64_t read_pages(std::uint64_t last_read_page, std::uint64_t page_count) {
    if (last_read_page == 0 || page_count == 0) return 0;
    if (last_read_page + 1 < page_count) return last_read_page;
    return page_count;
}

std::string counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::uint64_t chapter_read_pages(const Chapter& chapter) {
    return read_pages(chapter.last_read_page, chapter.pages.size());
}

float manga_read_fraction(const Manga& manga) {
    double read = 0, total = 0;
    if (manga.chapters && !manga.chapters->empty()) {
        for (const Chapter& c : *manga.chapters) {
            read += static_cast<double>(chapter_read_pages(c));
            total += static_cast<double>(c.pages.size());
        }
    } else {
        read = static_cast<double>(read_pages(manga.last_read_page, manga.total_pages));
        total = static_cast<double>(manga.total_pages);
    }
    if (total <= 0) return 0.0f;
    return static_cast<float>(std::min(read / total, 1.0));
}

bool is_complete(float fraction) { return fraction >= 0.999f; }

std::string library_summary(const std::vector<Manga>& entries, bool scanning) {
    std::uint64_t chapters = 0;
    for (const Manga& m : entries)
        if (m.chapters) chapters += m.chapters->size();
    std::string s = std::to_string(entries.size()) + " manga · " + counted(chapters, "chapter", "chapters");
    if (scanning) s += " · Scanning…";
    return s;
}

std::string notice_line(const std::string& notice) { return truncate_code_points(notice, 80); }

std::string library_status_line(const std::vector<Manga>& entries,
                                const std::optional<std::string>& notice, bool scanning) {
    return notice ? notice_line(*notice) : library_summary(entries, scanning);
}

std::string card_count_line(const Manga& manga) {
    if (manga.chapters) return counted(manga.chapters->size(), "chapter", "chapters");
    return counted(manga.total_pages, "page", "pages");
}

std::string failed_cover_name(const Manga& manga) {
    const std::filesystem::path& path = manga.source.path();
    // A path written with a trailing separator still names its folder.
    std::string name = path.filename().string();
    if (name.empty()) name = path.parent_path().filename().string();
    if (name.empty()) return manga.title;
    std::size_t len = 0;
    for (std::size_t i = 0; i < name.size(); i += len)
        if (utf8_decode_at(name, i, len) == 0xFFFD && len == 1) return manga.title;
    return name;
}

}  // namespace fg
