#include "app/details_screen.hpp"

#include <algorithm>
#include <cmath>

#include "app/library_screen.hpp"
#include "app/widgets_common.hpp"

namespace fg {

float chapter_fraction(const Chapter& chapter) {
    if (chapter.pages.empty()) return 0.0f;
    const double f = static_cast<double>(chapter_read_pages(chapter)) /
                     static_cast<double>(chapter.pages.size());
    return static_cast<float>(std::min(f, 1.0));
}

bool chapter_complete(const Chapter& chapter) { return is_complete(chapter_fraction(chapter)); }

namespace {

bool has_pages(const Chapter& c) { return !c.pages.empty(); }

ReadTarget from_the_start(const std::vector<Chapter>& chapters) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const float f = chapter_fraction(chapters[i]);
        if (has_pages(chapters[i]) && f > 0.0f && !is_complete(f)) return {i, "Continue reading", true};
    }
    std::size_t run = 0;
    while (run < chapters.size() && has_pages(chapters[run]) && chapter_complete(chapters[run])) ++run;
    if (run == chapters.size()) return {0, "Read again", false};
    return {run, run > 0 ? "Continue reading" : "Start reading", false};
}

}  // namespace

std::optional<ReadTarget> read_target(const Manga& manga) {
    if (!manga.chapters || manga.chapters->empty()) return std::nullopt;
    const auto& chapters = *manga.chapters;
    if (manga.last_read_chapter && *manga.last_read_chapter < chapters.size()) {
        const std::size_t j = static_cast<std::size_t>(*manga.last_read_chapter);
        const Chapter& c = chapters[j];
        if (!has_pages(c)) return ReadTarget{j, "Start reading", false};
        if (chapter_complete(c)) {
            for (std::size_t k = j + 1; k < chapters.size(); ++k)
                if (!has_pages(chapters[k]) || !chapter_complete(chapters[k]))
                    return ReadTarget{k, "Continue reading", false};
            return from_the_start(chapters);
        }
        if (chapter_fraction(c) > 0.0f) return ReadTarget{j, "Continue reading", true};
        return ReadTarget{j, "Start reading", false};
    }
    return from_the_start(chapters);
}

std::size_t chapter_name_limit(float window_width) {
    const float w = std::max(window_width - 64.0f, 1.0f);
    return static_cast<std::size_t>(std::max(std::floor(std::max(w - 286.0f, 60.0f) / 8.19f), 1.0f));
}

std::string source_kind_line(const Manga& manga) {
    const char* kind = manga.source.is_folder() ? "FOLDER" : manga.source.is_archive() ? "ARCHIVE" : "PDF";
    return std::string("MANGA · ") + kind;
}

long percent(float fraction) { return std::lround(static_cast<double>(fraction) * 100.0); }

std::string manga_figures(const Manga& manga) {
    const std::size_t chapters = manga.chapters ? manga.chapters->size() : 0;
    return std::to_string(chapters) + (chapters == 1 ? " chapter · " : " chapters · ") +
           std::to_string(manga.total_pages) + (manga.total_pages == 1 ? " page · " : " pages · ") +
           std::to_string(percent(manga_read_fraction(manga))) + "% read";
}

}  // namespace fg
