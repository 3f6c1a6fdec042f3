/*
 * Builds the reader screen's element tree from a `ReaderState`. `reader_view` copies the state
 * into a shared pointer and hands it to a responsive page area. Once its size is known, that area
 * lays out a single page, a double-page spread or the vertical strip. Decoded pages are drawn with
 * their bubble overlay and a fade; pages not yet decoded appear as pulsing placeholders of the
 * same size. The bars around it are built directly from the state, and every control emits an
 * application message through `to_ui`. The exported label helpers supply the text these bars show.
 */
#include "app/reader_screen.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>

#include "app/editor_bindings.hpp"
#include "app/icons.hpp"
#include "app/message.hpp"
#include "app/styles.hpp"
#include "app/ui_message.hpp"
#include "app/view_callbacks.hpp"
#include "bubble/bubble_editor.hpp"
#include "bubble/overlay.hpp"
#include "reader/page_sizes.hpp"
#include "reader/reader_nav.hpp"
#include "ui/layout.hpp"
#include "ui/scrollable.hpp"
#include "ui/widgets.hpp"

namespace fg {
namespace {

using ui::Alignment;
using ui::Color;
using ui::Element;
using ui::Fill;
using Pos = TooltipPosition;

// Parses the hex string on every call; colours are not cached.
Color hex(std::string_view s) { return Color::from_hex(s); }

// The reader copied once per view: the page area is laid out later, for the
// size it gets, and must not point into a state that `update` may replace.
using Shared = std::shared_ptr<const ReaderState>;

// ---- page area -----------------------------------------------------------

BubbleMessages bubble_messages() {
    BubbleMessages m;
    // Each callback builds its message from the page and box it is given, so the overlay can emit
    // application messages without knowing their types.
    m.open_page_menu = [](std::uint64_t page) { return to_ui(msg::OpenPageMenu{page}); };
    m.edit_bubble = [](std::uint64_t page, std::uint64_t box) { return to_ui(msg::EditBubble{page, box}); };
    m.open_bubble_menu = [](std::uint64_t page, std::uint64_t box) {
        return to_ui(msg::OpenBubbleMenu{page, box});
    };
    m.inline_editor = [](const BubbleEditorFrame& frame) {
        // Edits made in the inline bubble editor go out through `bubble_editor_action_message`;
        // closing it sends `EndBubbleEdit`.
        return bubble_editor(frame, bubble_editor_action_message, to_ui(msg::EndBubbleEdit{}));
    };
    return m;
}

std::optional<PageOverlay> page_overlay(const ReaderState& r, std::uint64_t page) {
    // No overlay when it is switched off, when the page has no results, or when its result list is
    // empty; such pages render bare.
    if (!r.ocr_overlay) return std::nullopt;
    auto it = r.ocr_results.find(page);
    if (it == r.ocr_results.end() || it->second.empty()) return std::nullopt;
    PageOverlay overlay;
    overlay.boxes = it->second;
    // Points into the `box_editor` stored in `r`. That is the shared copy held by the responsive
    // closure, so it lives as long as the layout that uses it.
    if (r.box_editor && r.box_editor->page == page) overlay.editor = &*r.box_editor;
    // Box numbers are shown only while the OCR JSON editor is open.
    overlay.show_numbers = r.json_editor.has_value();
    return overlay;
}

Element page_element(const ReaderState& r, std::uint64_t page, ui::Size size, Instant now) {
    // Per-page fade keyed by page index, evaluated at the frame's instant.
    const float opacity = r.page_fades.animation_progress_by_id(page, now);
    // `at` throws if the page is not decoded. The single-page and strip views check `contains`
    // before calling this.
    return page_with_bubbles(r.decoded.at(page), page, page_overlay(r, page), size.width, size.height, opacity,
                             bubble_messages());
}

Element placeholder_box(std::string label, float width, float height, float pulse) {
    return ui::container(ui::text(std::move(label)).size(12).line_height(1.3f).color(hex("#6E6E6E")))
        .width(width)
        .height(height)
        .center()
        .style(page_placeholder_style(0.35f + 0.25f * pulse));
}

// One-based for display: page 0 reads "Loading page 1".
std::string loading_label(std::uint64_t page) { return "Loading page " + std::to_string(page + 1); }

// The scrollable of the page area inside the mouse area that pans it.
Element reader_scrollable(Element content, bool dragging, bool report_scrolls) {
    ui::Scrollable scroll = ui::Scrollable(std::move(content), ui::ScrollDirection::Both)
                                .id(kReaderScrollId)
                                .width(Fill)
                                .height(Fill)
                                .bar(6, 6, 2)
                                .style(scrollable_style);
    // Only the vertical strip asks for scroll reports; the paged views pass false and report
    // nothing.
    if (report_scrolls) scroll.on_scroll(reader_viewport_message);
    // Press, move and release drive panning. Leaving the area also sends `PageReleased`, so a drag
    // cannot stay stuck when the pointer exits. The cursor shows grabbing only while a drag is
    // active.
    return ui::mouse_area(std::move(scroll))
        .on_press(to_ui(msg::PagePressed{}))
        .on_move(page_pointer_moved_message)
        .on_release(to_ui(msg::PageReleased{}))
        .on_exit(to_ui(msg::PageReleased{}))
        .interaction(dragging ? ui::Interaction::Grabbing : ui::Interaction::Grab);
}

Element reader_page_scroll(Element content, const CenteredLayout& layout, bool dragging) {
    return reader_scrollable(
        ui::container(std::move(content)).width(layout.box.width).height(layout.box.height).center(), dragging,
        false);
}

bool is_dragging(const ReaderState& r) { return std::holds_alternative<DragState::Dragging>(r.drag.kind); }

Element page_placeholder_view(const ReaderState& r, ui::Size area, float pulse) {
    const ui::Size size = placeholder_size(r, area);
    return ui::container(placeholder_box(loading_label(r.current_page), size.width, size.height, pulse))
        .width(Fill)
        .height(Fill)
        .center();
}

Element single_page_view(const ReaderState& r, ui::Size area, Instant now, float pulse) {
    // Until the current page is decoded, a placeholder is shown in its place.
    if (!r.decoded.contains(r.current_page)) return page_placeholder_view(r, area, pulse);
    const CenteredLayout layout = single_page_layout(r, r.current_page, area);
    return reader_page_scroll(page_element(r, r.current_page, layout.content, now), layout, is_dragging(r));
}

Element double_page_view(const ReaderState& r, ui::Size area, Instant now, float pulse) {
    // `paged_view` may fall back to a single page or a placeholder; only `Spread` falls through to
    // build the pair below.
    switch (paged_view(r)) {
        case PagedView::Single: return single_page_view(r, area, now, pulse);
        case PagedView::Placeholder: return page_placeholder_view(r, area, pulse);
        case PagedView::Spread: break;
    }
    // Page indices and both page sizes come from `double_page_layout`; this code only places left
    // then right.
    const Spread spread = double_page_layout(r, r.current_page, area);
    Element pair = ui::row({page_element(r, spread.left_page, spread.left, now),
                            page_element(r, spread.right_page, spread.right, now)})
                       .spacing(kSpreadGap)
                       .align_y(Alignment::Center);
    return reader_page_scroll(std::move(pair), spread.layout, is_dragging(r));
}

Element chapter_nav_button(Icon icon, const std::string& label, Message message, float width) {
    Element glyph = svg_icon(icon, hex("#B4B4B4"), 18);
    Element text = ui::text(label).size(12.5f).line_height(1.3f);
    // The icon's side is chosen from the label: "Previous chapter" puts the icon first, while
    // "Next chapter" puts the text first and the icon after it.
    const bool icon_first = label.starts_with("Prev");
    Element content = ui::row(icon_first ? std::vector<Element>{std::move(glyph), std::move(text)}
                                         : std::vector<Element>{std::move(text), std::move(glyph)})
                          .spacing(8)
                          .align_y(Alignment::Center);
    Element button = ui::button(std::move(content))
                         .padding({10, 18})
                         .style(ghost_button_style)
                         .on_press(to_ui(std::move(message)));
    return ui::container(std::move(button)).width(width).padding({16, 0}).align_x(Alignment::Center);
}

Element vertical_scroll_view(const ReaderState& r, ui::Size area, Instant now, float pulse) {
    const StripLayout strip = vertical_scroll_layout(r, area);
    ui::Column column = ui::column().width(strip.width).spacing(page_gap(r.spacing));
    // The strip begins with a previous-chapter button when there is one, and ends with a
    // next-chapter button likewise.
    if (has_previous_chapter(r))
        column.push(chapter_nav_button(Icon::ChevronsLeft, "Previous chapter", msg::PreviousChapter{}, strip.width));
    // Expects `strip.pages` to hold one size for every page below `page_count`.
    for (std::uint64_t i = 0; i < r.page_count; ++i) {
        const ui::Size size = strip.pages[i];
        // Undecoded pages take their layout size as a placeholder, so each slot keeps the same
        // height whether or not it has loaded.
        Element page = r.decoded.contains(i) ? page_element(r, i, size, now)
                                             : placeholder_box(loading_label(i), size.width, size.height, pulse);
        column.push(ui::container(std::move(page)).width(strip.width).align_x(Alignment::Center));
    }
    if (has_next_chapter(r))
        column.push(chapter_nav_button(Icon::ChevronsRight, "Next chapter", msg::NextChapter{}, strip.width));
    return reader_scrollable(std::move(column), is_dragging(r), true);
}

Element page_area(Shared reader, Instant now, float pulse) {
    // The shared snapshot, `now` and `pulse` are captured by value because the closure runs at
    // layout time, after this function returns.
    return ui::responsive([reader = std::move(reader), now, pulse](ui::Size offered) -> Element {
               // The offered size is clamped to at least 1 in each axis: an offer of 0 × 300
               // becomes 1 × 300.
               const ui::Size area{std::max(offered.width, 1.0f), std::max(offered.height, 1.0f)};
               const ReaderState& r = *reader;
               switch (r.reading_mode) {
                   case ReadingMode::SinglePage: return single_page_view(r, area, now, pulse);
                   case ReadingMode::DoublePage: return double_page_view(r, area, now, pulse);
                   case ReadingMode::VerticalScroll: return vertical_scroll_view(r, area, now, pulse);
               }
               // Reached only for a `reading_mode` value outside the three handled above.
               return ui::none();
           })
        .width(Fill)
        .height(Fill);
}

Element page_area_on_backdrop(Shared reader, Instant now, float pulse) {
    return ui::container(page_area(std::move(reader), now, pulse))
        .width(Fill)
        .height(Fill)
        .style(reader_backdrop_style());
}

// ---- bars ------------------------------------------------------------------

Element toolbar_bar(Element content, bool rule_below) {
    // The top bar passes true (rule under its content); the bottom bar passes false (rule above
    // it).
    Element padded = ui::container(std::move(content)).padding({8, 16}).width(Fill);
    Element rule = ui::horizontal_rule(1).style(divider_rule_style);
    std::vector<Element> parts;
    if (rule_below) {
        parts.push_back(std::move(padded));
        parts.push_back(std::move(rule));
    } else {
        parts.push_back(std::move(rule));
        parts.push_back(std::move(padded));
    }
    return ui::container(ui::column(std::move(parts)).width(Fill)).width(Fill).style(toolbar_bar_style());
}

// One toggle in a group: its icon, tooltip text, the message it sends, and whether it is the
// current choice.
struct Option {
    Icon icon;
    std::string tooltip;
    Message message;
    bool selected;
};

Element icon_option_group(std::vector<Option> options) {
    ui::Row row;
    for (Option& o : options) {
        // A selected option keeps its highlight colour on hover; an unselected one brightens.
        const Color idle = o.selected ? hex("#E09EBB") : hex("#909090");
        const Color hover = o.selected ? hex("#E09EBB") : hex("#EDEDED");
        // Copied out before `o.message` and `o.tooltip` are moved, and captured by value in the
        // style closure.
        const bool selected = o.selected;
        Element button = ui::button(hover_svg_icon(o.icon, idle, hover, 34, 26))
                             .padding(0)
                             .style([selected](ui::ButtonStatus s) { return toolbar_option_style(selected, s); })
                             .on_press(to_ui(std::move(o.message)));
        row.push(with_tooltip(std::move(button), std::move(o.tooltip), Pos::Bottom));
    }
    return ui::container(std::move(row)).padding(2).style(toolbar_group_style());
}

Element title_view(const ReaderState& r) {
    TitleParts parts = title_parts(r);
    auto piece = [](std::string s, const char* colour) {
        return Element(ui::text(std::move(s)).size(13).line_height(1.3f).color(hex(colour)).wrapping(ui::Wrapping::None));
    };
    ui::Row row({piece(std::move(parts.title), "#EDEDED")});
    // An empty separator means there is no subtitle, so only the title piece is shown.
    if (!parts.separator.empty()) {
        row.push(piece(std::move(parts.separator), "#6E6E6E"));
        row.push(piece(std::move(parts.subtitle), "#B4B4B4"));
    }
    // The title takes one fill portion and clips its text; the spacer after it takes another, so
    // they split the free width.
    return ui::container(std::move(row)).width(ui::FillPortion(1)).clip(true);
}

Element ocr_toggle(const ReaderState& r) {
    const bool on = r.ocr_overlay;
    Element content = ui::row({svg_icon(Icon::ScanText, on ? hex("#E09EBB") : hex("#909090"), 14),
                               ui::text(ocr_toggle_label(r)).size(11).line_height(1.3f)})
                          .spacing(6)
                          .height(Fill)
                          .align_y(Alignment::Center);
    Element button = ui::button(std::move(content))
                         .height(30)
                         .padding({0, 10, 0, 9})
                         .style([on](ui::ButtonStatus s) { return toolbar_toggle_style(on, s); })
                         .on_press(to_ui(msg::ToggleOcrOverlay{}));
    // A left click toggles the overlay; a right click opens the OCR menu instead.
    Element area = ui::mouse_area(std::move(button)).on_right_press(to_ui(msg::OpenOcrMenu{}));
    return with_tooltip(std::move(area), "Toggle Japanese OCR overlay (scans every page) · right-click to edit text",
                        Pos::Bottom);
}

Element top_bar(const ReaderState& r) {
    ui::Row row;
    row.push(icon_button(Icon::ArrowLeft, "Back to library", to_ui(msg::CloseReader{}), Pos::Bottom));
    if (shows_top_previous_chapter(r))
        row.push(icon_button(Icon::ChevronsLeft, "Previous chapter", to_ui(msg::PreviousChapter{}), Pos::Bottom));
    row.push(title_view(r));
    row.push(ui::space(ui::FillPortion(1), ui::Shrink));
    // Each option is marked selected when its mode equals the reader's current fit mode; the
    // lambdas below follow the same pattern.
    const auto fit = [&](Icon icon, const char* tip, FitMode mode) {
        return Option{icon, tip, msg::SetFitMode{mode}, r.fit_mode == mode};
    };
    row.push(icon_option_group({fit(Icon::Scan, "Fit both sides", FitMode::FitBothSides),
                                fit(Icon::UnfoldHorizontal, "Fit width", FitMode::FitWidth),
                                fit(Icon::UnfoldVertical, "Fit height", FitMode::FitHeight),
                                fit(Icon::WindowPanels, "Original size", FitMode::OriginalSize)}));
    const auto mode = [&](Icon icon, const char* tip, ReadingMode m) {
        return Option{icon, tip, msg::SetReadingMode{m}, r.reading_mode == m};
    };
    row.push(icon_option_group({mode(Icon::RectangleVertical, "Single page", ReadingMode::SinglePage),
                                mode(Icon::BookOpen, "Double page", ReadingMode::DoublePage),
                                mode(Icon::GalleryVertical, "Vertical scroll", ReadingMode::VerticalScroll)}));
    row.push(ocr_toggle(r));
    // The strip offers page spacing; the paged modes offer reading direction instead.
    if (r.reading_mode == ReadingMode::VerticalScroll) {
        const auto sp = [&](Icon icon, const char* tip, Spacing s) {
            return Option{icon, tip, msg::SetSpacing{s}, r.spacing == s};
        };
        row.push(icon_option_group({sp(Icon::SpaceAround, "With page spacing", Spacing::WithSpace),
                                    sp(Icon::BetweenVertical, "Without page spacing", Spacing::WithoutSpace)}));
    } else {
        const auto dir = [&](Icon icon, const char* tip, Direction d) {
            return Option{icon, tip, msg::SetDirection{d}, r.direction == d};
        };
        row.push(icon_option_group({dir(Icon::PilcrowRight, "Left to right", Direction::LeftToRight),
                                    dir(Icon::PilcrowLeft, "Right to left", Direction::RightToLeft)}));
    }
    return toolbar_bar(std::move(row).spacing(8).width(Fill).align_y(Alignment::Center), true);
}

Element zoom_controls(const ReaderState& r) {
    // The percentage label doubles as a button that resets the zoom.
    Element label = ui::button(ui::text(zoom_label(r.zoom))
                                   .size(11.5f)
                                   .line_height(1.3f)
                                   .width(Fill)
                                   .height(Fill)
                                   .align_x(Alignment::Center)
                                   .align_y(Alignment::Center))
                        .width(48)
                        .height(32)
                        .padding(0)
                        .style(icon_button_style)
                        .on_press(to_ui(msg::ResetZoom{}));
    return ui::row({icon_button(Icon::ZoomOut, "Zoom out", to_ui(msg::ZoomOut{}), Pos::Top),
                    with_tooltip(std::move(label), "Reset zoom", Pos::Top),
                    icon_button(Icon::ZoomIn, "Zoom in", to_ui(msg::ZoomIn{}), Pos::Top)})
        .spacing(2)
        .align_y(Alignment::Center);
}

Element page_counter(const ReaderState& r) {
    return ui::text(page_counter_label(r)).size(12.5f).line_height(1.3f).color(hex("#B4B4B4"));
}

Element next_chapter_button() {
    Element content = ui::row({ui::text("Next chapter").size(12.5f).line_height(1.3f),
                               svg_icon(Icon::ChevronsRight, hex("#B4B4B4"), 14)})
                          .spacing(6)
                          .align_y(Alignment::Center);
    return ui::button(std::move(content))
        .height(30)
        .padding({0, 12, 0, 14})
        .style(ghost_button_style)
        .on_press(to_ui(msg::NextChapter{}));
}

Element bottom_bar(const ReaderState& r) {
    ui::Row row;
    const bool strip = r.reading_mode == ReadingMode::VerticalScroll;
    // The strip scrolls rather than turning pages, so it has no previous-page or next-page
    // buttons.
    if (!strip) row.push(icon_button(Icon::ChevronLeft, "Previous page", to_ui(msg::PreviousPage{}), Pos::Top));
    row.push(ui::horizontal_space());
    row.push(page_counter(r));
    row.push(ui::space(20, ui::Shrink));
    row.push(zoom_controls(r));
    row.push(ui::horizontal_space());
    if (!strip) {
        row.push(icon_button(Icon::ChevronRight, "Next page", to_ui(msg::NextPage{}), Pos::Top));
        // The next-chapter button appears only in paged modes, beside the next-page button.
        if (shows_bottom_next_chapter(r)) row.push(next_chapter_button());
    }
    return toolbar_bar(std::move(row).spacing(10).width(Fill).align_y(Alignment::Center), false);
}

std::size_t char_count(std::string_view s) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "é" is 0xC3
    // 0xA9 and counts as 1.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string truncate_chars(std::string_view text, std::size_t n) {
    // Text that already fits is returned unchanged, without the ellipsis.
    if (char_count(text) <= n) return std::string(text);
    std::size_t chars = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        // Stops at the lead byte of the (n+1)th character, so multibyte characters are never
        // split. Example: "日本語" with n = 2 stops at byte 6 and returns "日本…".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == n) break;
            ++chars;
        }
    }
    // With the ellipsis the result is n + 1 characters long.
    return std::string(text.substr(0, i)) + "…";
}

TitleParts title_parts(const ReaderState& r) {
    if (!r.subtitle) return {truncate_chars(r.title, 60), {}, {}};
    return {truncate_chars(r.title, 32), " / ", truncate_chars(*r.subtitle, 32)};
}

std::string zoom_label(float zoom) {
    // Example: 1.25 gives 125. 0.125 gives exactly 12.5, which rounds to even, giving "12%".
    const float percent = zoom * 100.0f;
    // Round half to even, whatever rounding mode the process runs in.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float rounded = std::nearbyint(percent);
    // The previous rounding mode is restored so the rest of the process is unaffected.
    std::fesetround(saved);
    return std::to_string(static_cast<long long>(rounded)) + "%";
}

std::string ocr_toggle_label(const ReaderState& r) {
    // While idle, the label reads plain "OCR" even if some pages already have results.
    if (!r.ocr_in_flight && r.ocr_queue.empty()) return "OCR";
    std::uint64_t done = 0;
    // Counts only pages in [0, page_count) that have results; results keyed outside that range are
    // ignored.
    for (std::uint64_t p = 0; p < r.page_count; ++p) done += r.ocr_results.contains(p) ? 1 : 0;
    return "OCR " + std::to_string(done) + "/" + std::to_string(r.page_count);
}

std::string page_counter_label(const ReaderState& r) {
    const std::string total = std::to_string(r.page_count);
    if (r.reading_mode == ReadingMode::VerticalScroll) {
        // Capped at `page_count`, so extra entries in `decoded` cannot push the count past the
        // total.
        const std::uint64_t held = std::min<std::uint64_t>(r.page_count, r.decoded.size());
        return std::to_string(held) + " / " + total + " loaded";
    }
    // One-based and capped at the total: current page 2 of 20 gives "3 / 20", and current page 24
    // of 20 gives "20 / 20".
    const std::uint64_t shown = std::min<std::uint64_t>(r.current_page + 1, std::max<std::uint64_t>(r.page_count, 1));
    return std::to_string(shown) + " / " + total;
}

bool shows_top_previous_chapter(const ReaderState& r) {
    // Only in paged modes, on the first page, when the chapter is known and is not the first one.
    return r.reading_mode != ReadingMode::VerticalScroll && r.current_page == 0 && r.chapter && *r.chapter > 0;
}

bool shows_bottom_next_chapter(const ReaderState& r) {
    // `last` is 0 for an empty chapter, so the button can show there; `>=` also covers a current
    // page past the end.
    const std::uint64_t last = r.page_count == 0 ? 0 : r.page_count - 1;
    return r.current_page >= last && has_next_chapter(r);
}

ui::Element reader_view(const ReaderState& reader, Instant now, float pulse) {
    // The bars below read `reader` directly now; only the deferred page area needs its own
    // snapshot.
    auto shared = std::make_shared<const ReaderState>(reader);
    Element area = page_area_on_backdrop(std::move(shared), now, pulse);
    // With the toolbar hidden, the page area fills the whole screen on its own.
    Element body = reader.toolbar_visible
                       ? Element(ui::column({top_bar(reader), std::move(area), bottom_bar(reader)})
                                     .width(Fill)
                                     .height(Fill))
                       : std::move(area);
    return ui::container(std::move(body)).width(Fill).height(Fill).style(reader_backdrop_style());
}

}  // namespace fg
