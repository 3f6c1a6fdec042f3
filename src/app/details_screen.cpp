/*
 * Builds the manga details screen and the rules behind its read button. read_target picks the
 * chapter the button opens and its label. It prefers the stored last-read chapter and falls back
 * to a scan of per-chapter progress. manga_details_view computes that target once and gives it to
 * both the hero's button and the chapter list, where it can mark the current row. The hero stacks
 * a tinted band under the cover and figures, a header labels the columns, and a scrollable list
 * has one clickable row per chapter whose style follows that row's hover animation.
 */
#include "app/details_screen.hpp"

#include <algorithm>
#include <cmath>

#include "app/library_screen.hpp"
#include "app/icons.hpp"
#include "app/styles.hpp"
#include "app/ui_message.hpp"
#include "app/view_callbacks.hpp"
#include "app/widgets_common.hpp"
#include "library/library_state.hpp"
#include "ui/layout.hpp"
#include "ui/scrollable.hpp"
#include "ui/widgets.hpp"

namespace fg {

// Share of a chapter's pages counted as read, in 0..1. Example: 3 of 12 pages gives 0.25. An empty
// chapter is 0 instead of a division by zero.
float chapter_fraction(const Chapter& chapter) {
    if (chapter.pages.empty()) return 0.0f;
    const double f = static_cast<double>(chapter_read_pages(chapter)) /
                     static_cast<double>(chapter.pages.size());
    // Capped at 1, so a read count above the page count still reads as complete.
    return static_cast<float>(std::min(f, 1.0));
}

// Completeness is judged by is_complete on the fraction, the same test progress_cell uses for its
// check mark.
bool chapter_complete(const Chapter& chapter) { return is_complete(chapter_fraction(chapter)); }

namespace {

bool has_pages(const Chapter& c) { return !c.pages.empty(); }

// Fallback when the last-read chapter is absent or out of range. First, the earliest chapter with
// pages that is started but not finished is resumed, and its row is marked current.
ReadTarget from_the_start(const std::vector<Chapter>& chapters) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const float f = chapter_fraction(chapters[i]);
        if (has_pages(chapters[i]) && f > 0.0f && !is_complete(f)) return {i, "Continue reading", true};
    }
    // Otherwise this counts the leading run of finished chapters. A chapter without pages ends the
    // run.
    std::size_t run = 0;
    while (run < chapters.size() && has_pages(chapters[run]) && chapter_complete(chapters[run])) ++run;
    // When every chapter is finished, reading restarts at chapter 0 with no row marked.
    if (run == chapters.size()) return {0, "Read again", false};
    // Example: finished, finished, unread gives run 2 and "Continue reading" at index 2. If the
    // first chapter is not finished, the result is "Start reading" at 0.
    return {run, run > 0 ? "Continue reading" : "Start reading", false};
}

}  // namespace

std::optional<ReadTarget> read_target(const Manga& manga) {
    // No chapter list, or an empty one, means no read button at all.
    if (!manga.chapters || manga.chapters->empty()) return std::nullopt;
    const auto& chapters = *manga.chapters;
    // A stored index past the end is ignored, and the scan from the start decides instead.
    if (manga.last_read_chapter && *manga.last_read_chapter < chapters.size()) {
        const std::size_t j = static_cast<std::size_t>(*manga.last_read_chapter);
        const Chapter& c = chapters[j];
        // A last-read chapter without pages is offered from its start, with no row marked.
        if (!has_pages(c)) return ReadTarget{j, "Start reading", false};
        // For a finished last-read chapter, move on to the next chapter that is empty or
        // unfinished. Example: last read 2 of five, with 3 finished and 4 half read, gives
        // "Continue reading" at 4, unmarked. If everything after it is finished, the scan from the
        // start decides.
        if (chapter_complete(c)) {
            for (std::size_t k = j + 1; k < chapters.size(); ++k)
                if (!has_pages(chapters[k]) || !chapter_complete(chapters[k]))
                    return ReadTarget{k, "Continue reading", false};
            return from_the_start(chapters);
        }
        // A partly read chapter is resumed and its row marked. An untouched one is started.
        if (chapter_fraction(c) > 0.0f) return ReadTarget{j, "Continue reading", true};
        return ReadTarget{j, "Start reading", false};
    }
    return from_the_start(chapters);
}

// Takes 64 and then 286 off the width, keeps at least 60, and divides by 8.19. Example: width 1280
// gives 1216, then 930, then floor(113.55) = 113. Very narrow windows bottom out at floor(60 /
// 8.19) = 7.
std::size_t chapter_name_limit(float window_width) {
    const float w = std::max(window_width - 64.0f, 1.0f);
    return static_cast<std::size_t>(std::max(std::floor(std::max(w - 286.0f, 60.0f) / 8.19f), 1.0f));
}

std::string source_kind_line(const Manga& manga) {
    // Any source that is neither a folder nor an archive is labelled PDF.
    const char* kind = manga.source.is_folder() ? "FOLDER" : manga.source.is_archive() ? "ARCHIVE" : "PDF";
    return std::string("MANGA · ") + kind;
}

// Multiplied in single precision: widening first turns an exact half such as
// 57 of 200 pages (0.285f) into 28.4999... and rounds it down.
long percent(float fraction) { return std::lround(fraction * 100.0f); }

// Words are singular only for exactly one, and a manga whose chapters are not loaded counts 0
// chapters. Example: 1 chapter, 40 pages and a read fraction of 0.5 give "1 chapter · 40 pages ·
// 50% read".
std::string manga_figures(const Manga& manga) {
    const std::size_t chapters = manga.chapters ? manga.chapters->size() : 0;
    return std::to_string(chapters) + (chapters == 1 ? " chapter · " : " chapters · ") +
           std::to_string(manga.total_pages) + (manga.total_pages == 1 ? " page · " : " pages · ") +
           std::to_string(percent(manga_read_fraction(manga))) + "% read";
}

namespace {

using ui::Alignment;
using ui::Color;
using ui::Element;
using ui::Fill;
using ui::Weight;

Color hex(std::string_view s, float a = 1.0f) { return Color::from_hex(s).with_alpha(a); }

// Uses the accent stored for this manga's id when there is one, otherwise the fixed grey 60, 60,
// 66.
Color accent_of(const LibraryState& library, const std::string& id) {
    const auto it = library.accents.find(id);
    const Rgb rgb = it != library.accents.end() ? it->second : Rgb{60, 60, 66};
    return Color::rgb8(rgb.r, rgb.g, rgb.b);
}

// A loaded cover fades in by the cover-fade map's progress for this id. Without one, a book icon
// pulses with alpha 0.6 + 0.4 × pulse, e.g. 0.8 at pulse 0.5. The box is always 176 by 264.
Element cover_box(const Manga& manga, const LibraryState& library, Instant now, float pulse) {
    Element content;
    if (const auto it = library.covers.find(manga.id); it != library.covers.end()) {
        content = ui::image(it->second)
                      .width(Fill)
                      .height(Fill)
                      .content_fit(ui::ContentFit::Cover)
                      .border_radius(10)
                      .opacity(library.cover_fades.animation_progress_by_name(manga.id, now));
    } else {
        content = ui::container(svg_icon(Icon::BookOpen, hex("#6E6E6E", 0.6f + 0.4f * pulse), 28))
                      .width(Fill)
                      .height(Fill)
                      .center();
    }
    return ui::container(std::move(content)).width(176).height(264).style(cover_box_style());
}

// The primary pill opens the chapter read_target chose and shows its label.
Element read_button(const Manga& manga, const ReadTarget& target) {
    return ui::button(ui::row({svg_icon(Icon::BookOpen, hex("#0A0A0A"), 15),
                               ui::text(target.label).size(13).weight(Weight::Semibold)})
                          .spacing(8)
                          .align_y(Alignment::Center))
        .padding({8, 18, 8, 16})
        .style(pill_primary_button_style)
        .on_press(to_ui(msg::OpenChapter{manga.id, target.chapter}));
}

Element information_button(const Manga& manga) {
    return ui::button(ui::row({svg_icon(Icon::Info, hex("#B4B4B4"), 15),
                               ui::text("Information").size(12.5f).weight(Weight::Medium)})
                          .spacing(7)
                          .align_y(Alignment::Center))
        .padding({7, 14, 7, 12})
        .style(ghost_button_style)
        .on_press(to_ui(msg::ShowInformation{InfoTarget{InfoTarget::Manga{manga.id}}}));
}

// The read button is left out when there is no target, leaving only Information under the title
// and figures.
Element detail_column(const Manga& manga, const std::optional<ReadTarget>& target) {
    ui::Row buttons;
    buttons.spacing(8);
    if (target) buttons.push(read_button(manga, *target));
    buttons.push(information_button(manga));
    return ui::column({ui::text(source_kind_line(manga)).size(11).weight(Weight::Bold).color(hex("#B4B4B4")),
                       ui::text(manga.title).size(34).weight(Weight::Bold).line_height(1.1f).color(Color::white),
                       ui::text(manga_figures(manga)).size(12.5f).color(hex("#909090")),
                       ui::container(std::move(buttons)).padding({6, 0, 0, 0})})
        .spacing(8);
}

Element hero(const Manga& manga, const LibraryState& library, Instant now, float pulse,
             const std::optional<ReadTarget>& target) {
    // The band is tinted with the manga's accent and sits behind the header as the stack's first
    // layer.
    Element band = ui::container(ui::space(Fill, Fill)).width(Fill).height(300).style(
        accent_band_style(accent_of(library, manga.id)));
    Element back = icon_button(Icon::ArrowLeft, "Back to library", to_ui(msg::CloseMangaDetails{}),
                               TooltipPosition::Bottom);
    Element summary = ui::row({cover_box(manga, library, now, pulse), detail_column(manga, target)})
                          .spacing(24)
                          .align_y(Alignment::End);
    Element head = ui::container(ui::column({std::move(back), std::move(summary)}).spacing(14))
                       .padding({18, 32, 22, 32})
                       .width(Fill);
    // The stack takes its height from its first layer; the header (back button,
    // 264-px cover box and paddings) is 350 high, taller than the 300-px band, so
    // the band's layer is extended with empty room to keep the cover whole.
    return ui::stack({ui::column({std::move(band), ui::space(Fill, 50)}).width(Fill), std::move(head)}).width(Fill);
}

Element label(const char* s) { return ui::text(s).size(10).weight(Weight::Bold).color(hex("#909090")); }

// The label widths 36, Fill, 72 and 120 with spacing 12 repeat those of chapter_row. The side
// padding of 43 equals the list's 32 plus a row's 11.
Element list_header() {
    Element labels = ui::row({ui::container(label("#")).width(36).align_x(Alignment::End),
                              ui::container(label("CHAPTER")).width(Fill),
                              ui::container(label("PAGES")).width(72).align_x(Alignment::End),
                              ui::container(label("PROGRESS")).width(120).align_x(Alignment::End)})
                         .spacing(12)
                         .width(Fill)
                         .align_y(Alignment::Center);
    return ui::column({ui::container(std::move(labels)).padding({8, 43}).width(Fill),
                       ui::container(ui::horizontal_rule(1).style(divider_rule_style)).padding({0, 32}).width(Fill)})
        .width(Fill);
}

// Three states: a check mark when complete, a NEW badge when nothing is read, otherwise a 64-px
// bar with the rounded percentage, e.g. 0.4 shows 40%.
Element progress_cell(const Chapter& chapter) {
    const float f = chapter_fraction(chapter);
    Element content;
    if (is_complete(f)) {
        content = svg_icon(Icon::Check, hex("#E09EBB"), 14);
    } else if (f <= 0.0f) {
        content = badge("NEW", hex("#B4B4B4"), Color::white.with_alpha(0.07f), Color::white.with_alpha(0.16f));
    } else {
        content = ui::row({ui::progress_bar(0, 1, f).width(64).height(4).style([] {
                               return progress_bar_style(Color::white.with_alpha(0.07f), Color::from_hex("#E09EBB"));
                           }),
                           ui::text(std::to_string(percent(f)) + "%").size(11.5f).color(hex("#909090"))})
                      .spacing(8)
                      .align_y(Alignment::Center);
    }
    return ui::container(std::move(content)).width(120).align_x(Alignment::End);
}

// h is this row's hover progress. It goes to the style together with current, so the hover and the
// current-row highlight are drawn by one function.
Element chapter_row(const Manga& manga, const Chapter& chapter, std::size_t i, bool current, float h,
                    std::size_t name_limit) {
    // The current row shows a 3-by-16 marker in place of its 1-based number.
    Element index = current
                        ? Element(ui::container(ui::container(ui::space(3, 16)).style(current_marker_style()))
                                      .width(36)
                                      .align_x(Alignment::End))
                        : Element(ui::container(ui::text(std::to_string(i + 1)).size(12).color(hex("#909090")))
                                      .width(36)
                                      .align_x(Alignment::End));
    // Long names are cut to name_limit with an ellipsis, kept on one line, and clipped to the
    // cell.
    Element name = ui::container(ui::text(truncate_with_ellipsis(chapter.name, name_limit))
                                     .size(13)
                                     .weight(Weight::Semibold)
                                     .color(current ? Color::white : hex("#EDEDED"))
                                     .wrapping(ui::Wrapping::None))
                       .width(Fill)
                       .clip(true);
    Element pages = ui::container(ui::text(std::to_string(chapter.pages.size())).size(12).color(hex("#909090")))
                        .width(72)
                        .align_x(Alignment::End);
    Element cells = ui::row({std::move(index), std::move(name), std::move(pages), progress_cell(chapter)})
                        .height(48)
                        .width(Fill)
                        .padding({0, 11})
                        .spacing(12)
                        .align_y(Alignment::Center);
    struct Look { float h; bool current; };
    Element button = ui::button(std::move(cells))
                         .padding(0)
                         .width(Fill)
                         .style([look = Look{h, current}](ui::ButtonStatus s) {
                             return chapter_row_style(look.h, look.current, s);
                         })
                         .on_press(to_ui(msg::OpenChapter{manga.id, i}));
    // A left press opens chapter i and a right press opens its context menu. Enter and exit send
    // the hover messages for index i, which key the chapter_hover animations.
    return ui::mouse_area(std::move(button))
        .on_right_press(to_ui(msg::OpenChapterMenu{manga.id, i}))
        .on_enter(to_ui(msg::ChapterHovered{i, true}))
        .on_exit(to_ui(msg::ChapterHovered{i, false}));
}

// A row that has never been hovered has no animation and reads as 0. Positions are clamped into
// 0..1.
float row_hover(const LibraryState& library, std::size_t i, Instant now) {
    const auto it = library.chapter_hover.animations.find(static_cast<std::uint64_t>(i));
    if (it == library.chapter_hover.animations.end()) return 0.0f;
    return std::clamp(it->second.position(now), 0.0f, 1.0f);
}

Element chapter_list(const Manga& manga, const LibraryState& library, Instant now, float window_width,
                     const std::optional<ReadTarget>& target) {
    // The name limit depends only on the window width, so it is computed once for all rows.
    const std::size_t limit = chapter_name_limit(window_width);
    ui::Column rows;
    rows.spacing(2).width(Fill);
    if (manga.chapters) {
        for (std::size_t i = 0; i < manga.chapters->size(); ++i) {
            // Only a target with marks_current highlights a row, so "Start reading" and "Read
            // again" targets mark none.
            const bool current = target && target->marks_current && target->chapter == i;
            rows.push(chapter_row(manga, (*manga.chapters)[i], i, current, row_hover(library, i, now), limit));
        }
    }
    return ui::scrollable(ui::container(std::move(rows)).width(Fill).padding({4, 32, 32, 32}))
        .id("chapter-list-scroll")
        .width(Fill)
        .height(Fill)
        .bar(6, 6, 2)
        .style(scrollable_style)
        .on_scroll(chapter_list_scrolled_message);
}

}  // namespace

// The target is computed once and shared, so the read button and the marked row always refer to
// the same chapter.
Element manga_details_view(const Manga& manga, const LibraryState& library, Instant now, float window_width,
                           float pulse) {
    const std::optional<ReadTarget> target = read_target(manga);
    return screen_background(ui::column({hero(manga, library, now, pulse, target), list_header(),
                                         chapter_list(manga, library, now, window_width, target)})
                                 .width(Fill)
                                 .height(Fill));
}

}  // namespace fg
