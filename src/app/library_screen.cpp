/*
 * Builds the library screen, along with the text and reading-progress helpers it shares.
 * library_view stacks a header above either an empty state or a scrolling grid of cards, with the
 * drop overlay on top while show_drop is set. card_geometry derives, from the window width, the
 * same column count the grid settles on, and from that the character limits that truncate each
 * card's text. Each card layers its cover or placeholder, a text scrim, an accent overlay and an
 * optional DONE badge. These are animated by the per-card hover, the cover fade and the shared
 * pulse. User actions leave as messages through to_ui: picking a folder or file, opening a manga
 * or its menu, and hover changes.
 */
#include "app/library_screen.hpp"

#include <algorithm>
#include <cmath>

#include "app/styles.hpp"
#include "app/ui_message.hpp"
#include "app/widgets_common.hpp"
#include "app/logo.hpp"
#include "library/library_state.hpp"
#include "ui/layout.hpp"
#include "ui/scrollable.hpp"
#include "ui/widgets.hpp"

namespace fg {

// Mirrors the grid below. 64 is the scroll content's 32 px side padding twice, and 186 is the 168
// px maximum column plus 18 px spacing, so the ceiling picks the fewest columns whose cells stay
// within 168. inner removes the text block's 12 px side padding twice. For a 1000 px window: W =
// 936, ceil(954/186) = 6 columns, cell = (936 − 5·18)/6 = 141, inner = 117, title limit
// floor(117/7.56) = 15, count limit floor(117/6.3) = 18. Every value is kept at 1 or more.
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

// A last read page of 0, or a chapter with no pages, counts nothing. Short of the final page, the
// last read page itself is the count. Reaching or passing the final page counts the whole chapter:
// with 10 pages, 4 gives 4, 9 gives 10 and 15 gives 10.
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

// With a non-empty chapter list, the manga's own counters are ignored and the chapters are summed:
// 10 of 10 pages plus 5 of 20 pages give 15/30 = 0.5. Otherwise the manga-level last read page and
// total are used. No pages gives 0, and the ratio is capped at 1.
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

// A fraction slightly below 1 still counts as complete, for example 9995 of 10000 pages summed
// over chapters (0.9995).
bool is_complete(float fraction) { return fraction >= 0.999f; }

// Only manga with a chapter list add to the chapter count, while the manga count includes every
// entry.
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

// Tests whether the chapter list exists, not whether it is empty. An empty list therefore reads "0
// chapters", even though manga_read_fraction falls back to the page totals in that case.
std::string card_count_line(const Manga& manga) {
    if (manga.chapters) return counted(manga.chapters->size(), "chapter", "chapters");
    return counted(manga.total_pages, "page", "pages");
}

std::string failed_cover_name(const Manga& manga) {
    const std::filesystem::path& path = manga.source.path();
    // A path written with a trailing separator still names its folder.
    std::string name = path.filename().string();
    if (name.empty()) name = path.parent_path().filename().string();
    // A path with no usable component, such as a root, shows the title.
    if (name.empty()) return manga.title;
    // Walks the name one code point at a time. A one-byte U+FFFD result marks an invalid byte and
    // falls back to the title, while a real U+FFFD, three bytes long, is kept.
    std::size_t len = 0;
    for (std::size_t i = 0; i < name.size(); i += len)
        if (utf8_decode_at(name, i, len) == 0xFFFD && len == 1) return manga.title;
    return name;
}

namespace {

using ui::Alignment;
using ui::Color;
using ui::Element;
using ui::Fill;
using ui::FillPortion;
using ui::Shrink;
using ui::Weight;

Color hex(std::string_view s, float a = 1.0f) { return Color::from_hex(s).with_alpha(a); }

Element add_folder_button() {
    return action_button(Icon::FolderPlus, "Add folder", to_ui(msg::PickFolder{}), hex("#EDEDED"),
                         secondary_button_style);
}

Element add_file_button() {
    return action_button(Icon::FilePlus, "Add file", to_ui(msg::PickFile{}), hex("#0A0A0A"),
                         primary_button_style);
}

Element import_buttons() {
    return ui::row({add_folder_button(), add_file_button()}).spacing(8).align_y(Alignment::Center);
}

Element brand_row() {
    Element row = ui::row({ui::image(logo_image()).width(16).height(16),
                           ui::text("FARROWGLINT").size(10).weight(Weight::Bold).color(hex("#6E6E6E"))})
                      .spacing(8)
                      .align_y(Alignment::Center);
    return ui::mouse_area(std::move(row)).on_right_press(to_ui(msg::OpenLibraryMenu{}));
}

Element header(const LibraryState& library, bool scanning) {
    // A notice replaces the summary and is drawn in red instead of grey.
    Element status = library.notice
                         ? ui::text(notice_line(*library.notice)).size(13).color(hex("#F87171"))
                         : ui::text(library_summary(library.entries, scanning)).size(13).color(hex("#909090"));
    Element titles = ui::column({brand_row(),
                                 ui::text("Library").size(30).weight(Weight::Bold).color(hex("#EDEDED")),
                                 std::move(status)})
                         .spacing(4)
                         .width(Fill);
    // The titles take the room the buttons leave, so that a long notice in a
    // narrow window wraps instead of squeezing the buttons.
    return ui::container(ui::row({std::move(titles), import_buttons()})
                             .spacing(24)
                             .width(Fill)
                             .align_y(Alignment::End))
        .padding({18, 32, 14, 32})
        .width(Fill);
}

Element empty_state() {
    Element block =
        ui::column({svg_icon(Icon::Library, hex("#6E6E6E"), 30),
                    ui::text("No manga yet").size(15).weight(Weight::Semibold).color(hex("#B4B4B4")),
                    ui::container(ui::text("Add a folder, or a CBZ/ZIP/CBR/RAR/PDF file. You can also drop "
                                           "them anywhere on this window.")
                                      .size(13)
                                      .color(hex("#6E6E6E"))
                                      .width(Fill)
                                      .align_x(Alignment::Center))
                        .width(340),
                    import_buttons()})
            .spacing(10)
            .align_x(Alignment::Center);
    // The unequal 45/55 spaces place the block slightly above the vertical centre.
    return ui::column({ui::space(Shrink, FillPortion(45)),
                       ui::container(std::move(block)).width(Fill).align_x(Alignment::Center),
                       ui::space(Shrink, FillPortion(55))})
        .width(Fill)
        .height(Fill);
}

// A card without a hover animation is at rest (0). The position is clamped so the style and
// padding maths in card stays within 0..1.
float hover_of(const LibraryState& library, const std::string& id, Instant now) {
    const auto it = library.card_hover.animations.find(id);
    if (it == library.card_hover.animations.end()) return 0.0f;
    return std::clamp(it->second.position(now), 0.0f, 1.0f);
}

Element cover_layer(const LibraryState& library, const Manga& manga, Instant now, std::size_t title_limit,
                    float p) {
    // A loaded cover fills the card, cropped to cover it, and fades in by the cover fade's
    // progress for this id.
    if (const auto it = library.covers.find(manga.id); it != library.covers.end()) {
        return ui::image(it->second)
            .width(Fill)
            .height(Fill)
            .content_fit(ui::ContentFit::Cover)
            .border_radius(12)
            .opacity(library.cover_fades.animation_progress_by_name(manga.id, now));
    }
    // Otherwise a placeholder is shown. After a failed load it shows the source name at full
    // strength, while a pending cover shows only the icon, whose alpha and style follow the pulse
    // p.
    const bool failed = library.failed_covers.contains(manga.id);
    Element content =
        failed ? Element(ui::column({svg_icon(Icon::BookOpen, hex("#6E6E6E"), 22),
                                     ui::text(truncate_with_ellipsis(failed_cover_name(manga), title_limit))
                                         .size(12)
                                         .color(hex("#909090"))})
                             .spacing(10)
                             .align_x(Alignment::Center))
               : svg_icon(Icon::BookOpen, hex("#6E6E6E", p), 22);
    return ui::container(std::move(content))
        .width(Fill)
        .height(Fill)
        .padding(12)
        .center()
        .clip(true)
        .style(cover_placeholder_style(failed ? 1.0f : p));
}

Element text_block(const Manga& manga, const CardGeometry& g, float fraction, bool complete) {
    ui::Column lines({ui::text(truncate_with_ellipsis(manga.title, g.title_limit))
                          .size(12)
                          .weight(Weight::Bold)
                          .color(Color::white)
                          .width(Fill)
                          .wrapping(ui::Wrapping::None),
                      ui::text(truncate_with_ellipsis(card_count_line(manga), g.count_limit))
                          .size(10)
                          .color(hex("#B4B4B4"))
                          .width(Fill)
                          .wrapping(ui::Wrapping::None)});
    lines.spacing(3);
    // The bar appears only for a manga that has been started but is not complete; complete ones
    // get the badge instead.
    if (fraction > 0.0f && !complete) {
        lines.push(ui::progress_bar(0, 1, fraction).width(Fill).height(4).style([](){
            return progress_bar_style(Color::white.with_alpha(0.18f), Color::from_hex("#E09EBB"));
        }));
    }
    // The text lines sit at the bottom of a 96 px scrim, and the leading vertical space pushes the
    // scrim to the foot of the card.
    Element scrim = ui::container(std::move(lines))
                        .width(Fill)
                        .height(96)
                        .padding({34, 12, 12, 12})
                        .align_y(Alignment::End)
                        .style(card_scrim_style());
    return ui::column({ui::vertical_space(), std::move(scrim)}).width(Fill).height(Fill);
}

Element done_badge() {
    const Color pink = hex("#E09EBB");
    // The horizontal space pushes the badge right and the vertical space pushes it up, pinning it
    // to the top-right corner.
    return ui::column({ui::row({ui::horizontal_space(), badge("DONE", pink, pink.with_alpha(0.14f),
                                                              pink.with_alpha(0.38f))})
                           .padding(8)
                           .width(Fill),
                       ui::vertical_space()})
        .width(Fill)
        .height(Fill);
}

Color accent_of(const LibraryState& library, const std::string& id) {
    const auto it = library.accents.find(id);
    // A manga with no accent entry uses a fixed dark grey.
    const Rgb rgb = it != library.accents.end() ? it->second : Rgb{60, 60, 66};
    return Color::rgb8(rgb.r, rgb.g, rgb.b);
}

Element card(const LibraryState& library, const Manga& manga, Instant now, const CardGeometry& g, float p) {
    const float h = hover_of(library, manga.id, now);
    const float fraction = manga_read_fraction(manga);
    const bool complete = is_complete(fraction);
    // Later layers draw over earlier ones, so the accent overlay sits above the cover and text,
    // and the badge sits above everything.
    ui::Stack layers({cover_layer(library, manga, now, g.title_limit, p), text_block(manga, g, fraction, complete),
                      ui::container(ui::space(Fill, Fill))
                          .width(Fill)
                          .height(Fill)
                          .style(card_accent_overlay_style(accent_of(library, manga.id), h))});
    if (complete) layers.push(done_badge());
    layers.width(Fill).height(Fill);
    Element button = ui::button(std::move(layers))
                         .padding(0)
                         .width(Fill)
                         .height(Fill)
                         .style([h](ui::ButtonStatus s) { return card_button_style(h, s); })
                         .on_press(to_ui(msg::OpenManga{manga.id}));
    // Top padding 2(1 − h) and bottom padding 2h always sum to 2, so the card rises by 2 px as
    // hover goes from 0 to 1 without changing height. At h = 0.5 both are 1.
    Element lifted = ui::container(std::move(button))
                         .width(Fill)
                         .height(Fill)
                         .padding({2 * (1 - h), 0, 2 * h, 0});
    return ui::mouse_area(std::move(lifted))
        .on_right_press(to_ui(msg::OpenMangaMenu{manga.id}))
        .on_enter(to_ui(msg::MangaHovered{manga.id, true}))
        .on_exit(to_ui(msg::MangaHovered{manga.id, false}));
}

}  // namespace

Element library_grid(const LibraryState& library, Instant now, float window_width, float pulse) {
    const CardGeometry g = card_geometry(window_width);
    // A pulse of 0 gives 0.6 and a pulse of 1 gives 1.0, so pending placeholders dim to 0.6 at
    // their faintest.
    const float p = 0.6f + 0.4f * pulse;
    std::vector<Element> cells;
    cells.reserve(library.entries.size());
    for (const Manga& manga : library.entries) cells.push_back(card(library, manga, now, g, p));
    // The 168 maximum column, 18 spacing and 32 side padding must match the constants in
    // card_geometry, or the text limits will be computed for the wrong cell width.
    Element grid = ui::grid(std::move(cells)).max_column_width(168).spacing(18).aspect(242.0f / 168.0f).width(Fill);
    return ui::scrollable(ui::container(std::move(grid)).width(Fill).padding({8, 32, 32, 32}))
        .width(Fill)
        .height(Fill)
        .bar(6, 6, 2)
        .style(scrollable_style);
}

// d scales every alpha in the overlay. The top padding 8(1 − d) shifts the card down while d is
// below 1, so it settles into place as d reaches 1.
Element drop_overlay(float d) {
    Element ring = ui::container(svg_icon(Icon::Upload, hex("#B4B4B4", d), 20))
                       .width(46)
                       .height(46)
                       .center()
                       .style(drop_icon_ring_style(d));
    Element card = ui::container(
                       ui::column({std::move(ring),
                                   ui::text("Drop to add").size(16).weight(Weight::Bold).color(hex("#EDEDED", d)),
                                   ui::text("Folder or CBZ/ZIP/CBR/RAR/PDF — auto-detected")
                                       .size(12.5f)
                                       .color(hex("#6E6E6E", d))})
                           .spacing(10)
                           .align_x(Alignment::Center))
                       .padding({36, 48})
                       .style(drop_card_style(d));
    return ui::container(std::move(card))
        .width(Fill)
        .height(Fill)
        .center()
        .padding({8 * (1 - d), 0, 0, 0})
        .style(drop_backdrop_style(d));
}

Element library_view(const LibraryState& library, bool scanning, bool show_drop, Instant now, float drop_value,
                     float window_width, float pulse) {
    // library_grid is only used when there are entries; an empty library gets the empty state.
    Element content = library.entries.empty() ? empty_state() : library_grid(library, now, window_width, pulse);
    Element page = ui::column({header(library, scanning),
                               ui::horizontal_rule(1).style(divider_rule_style),
                               std::move(content)})
                       .width(Fill)
                       .height(Fill);
    return screen_background(
        ui::stack({std::move(page), show_drop ? drop_overlay(drop_value) : ui::none()}).width(Fill).height(Fill));
}

}  // namespace fg
