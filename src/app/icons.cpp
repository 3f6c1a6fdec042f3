/*
 * Supplies the app's icons from an embedded table indexed by the Icon value. Each SVG is looked up
 * by index, its viewBox is widened for icons listed with a larger drawing area, and it is turned
 * into a handle once per icon and cached. The cached handles are then wrapped into plain icons,
 * hover-coloured icons and tooltip-carrying icon buttons. Colours are applied through style
 * closures, so one cached handle serves every colour.
 */
#include "app/icons.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include "app/styles.hpp"
#include "ui/layout.hpp"

#include "app/widgets_common.hpp"

namespace fg::detail {
// Icon values are cast straight to indices into this embedded table.
std::size_t embedded_icon_count();
std::string_view embedded_icon_name(std::size_t i);
std::string_view embedded_icon_svg(std::size_t i);
}  // namespace fg::detail

namespace fg {

const Icon ICON_SET[ICON_COUNT] = {
    Icon::ArrowLeft, Icon::ImageDown, Icon::FolderPlus, Icon::WindowPanels,
    Icon::ChevronLeft, Icon::PilcrowLeft, Icon::ChevronsLeft, Icon::ChevronRight,
    Icon::PilcrowRight, Icon::ChevronsRight, Icon::UnfoldVertical,
    Icon::GalleryVertical, Icon::UnfoldHorizontal, Icon::SpaceAround,
    Icon::RectangleVertical, Icon::BetweenVertical, Icon::Eye, Icon::Info,
    Icon::Scan, Icon::Check, Icon::Trash2, Icon::Braces, Icon::Upload,
    Icon::EyeOff, Icon::Library, Icon::ZoomIn, Icon::Download, Icon::ZoomOut,
    Icon::BookOpen, Icon::FilePlus, Icon::ScanText,
};

std::string_view icon_name(Icon icon) {
    return detail::embedded_icon_name(static_cast<std::size_t>(icon));
}

std::string_view icon_svg_text(Icon icon) {
    return detail::embedded_icon_svg(static_cast<std::size_t>(icon));
}

// Icons listed here get a 26.4 box instead of 24, which pad_icon_svg turns into a margin around
// the drawing.
float icon_drawing_area(Icon icon) {
    switch (icon) {
        case Icon::FolderPlus: case Icon::WindowPanels: case Icon::PilcrowLeft:
        case Icon::PilcrowRight: case Icon::UnfoldVertical: case Icon::UnfoldHorizontal:
        case Icon::SpaceAround: case Icon::BetweenVertical: case Icon::Eye:
        case Icon::Info: case Icon::EyeOff: case Icon::BookOpen:
            return 26.4f;
        default:
            return 24.0f;
    }
}

namespace {

// to_chars without a format gives the shortest text that reads back as the same float.
std::string shortest_float(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

// The bytes as UTF-8 text, each malformed sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Steps one decoded sequence at a time. A genuine encoded U+FFFD is copied as is, while any
    // other U+FFFD result replaces the bytes it covered.
    for (std::size_t i = 0, len = 0; i < bytes.size(); i += len) {
        const char32_t c = utf8_decode_at(bytes, i, len);
        if (c == 0xFFFD && !(len == 3 && bytes.substr(i, 3) == "\xEF\xBF\xBD"))
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.substr(i, len));
    }
    return out;
}

}  // namespace

// Enlarges the view only by moving the viewBox origin back by half the extra size, so the 24-unit
// drawing is centred in an s-by-s box.
std::string pad_icon_svg(std::string_view svg, float s) {
    // A size within float epsilon of 24 returns the text unchanged.
    if (std::fabs(s - 24.0f) < std::numeric_limits<float>::epsilon()) return std::string(svg);
    // o is half of 24 − s, about −1.2 for 26.4, so the box starts that far up and to the left.
    const float o = (s - 24.0f) * -0.5f;
    const std::string box = "viewBox=\"" + shortest_float(o) + " " + shortest_float(o) + " " +
                            shortest_float(s) + " " + shortest_float(s) + "\"";
    const std::string_view old = "viewBox=\"0 0 24 24\"";
    std::string text = valid_utf8(svg);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t from = 0;
    // Every occurrence of exactly viewBox="0 0 24 24" is replaced. An SVG that writes its viewBox
    // any other way passes through unchanged.
    for (std::size_t at; (at = text.find(old, from)) != std::string::npos; from = at + old.size()) {
        out.append(text, from, at - from);
        out += box;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string icon_display_svg(Icon icon) {
    return pad_icon_svg(icon_svg_text(icon), icon_drawing_area(icon));
}

// Each handle is built on first use under its own once_flag, so even concurrent first calls build
// it once. Later calls return a reference to the stored handle.
const ui::SvgHandle& icon_handle(Icon icon) {
    static std::once_flag once[ICON_COUNT];
    static ui::SvgHandle handles[ICON_COUNT];
    const auto i = static_cast<std::size_t>(icon);
    std::call_once(once[i], [&] { handles[i] = ui::SvgHandle::from_text(icon_display_svg(icon)); });
    return handles[i];
}

// Colour is applied through the style, so the shared handle itself is never altered per colour.
ui::Element svg_icon(Icon icon, ui::Color color, float size, float opacity) {
    return ui::svg(icon_handle(icon))
        .size(size)
        .opacity(opacity)
        .style([color](ui::SvgStatus status) { return svg_icon_style(color, status); });
}

// hover_svg_style chooses between the idle and hover colours from the SVG status.
ui::Element hover_svg_icon(Icon icon, ui::Color idle, ui::Color hover, float width, float height) {
    struct Colors { ui::Color idle, hover; };
    return ui::svg(icon_handle(icon))
        .width(width)
        .height(height)
        .style([c = Colors{idle, hover}](ui::SvgStatus status) { return hover_svg_style(c.hover, c.idle, status); });
}

// A 32-px icon with no padding that turns from grey to white on hover, wrapped with a tooltip.
ui::Element icon_button(Icon icon, std::string tooltip_text, ui::Message message, TooltipPosition position) {
    ui::Element b = ui::button(hover_svg_icon(icon, ui::Color::from_hex("#B4B4B4"), ui::Color::white, 32, 32))
                        .padding(0)
                        .style(icon_button_style)
                        .on_press(std::move(message));
    return with_tooltip(std::move(b), std::move(tooltip_text), position);
}

// The text sits in a padded bubble shown after a 320 ms delay, with a gap of 6 from the content.
ui::Element with_tooltip(ui::Element content, std::string text, TooltipPosition position) {
    ui::Element tip = ui::container(ui::text(std::move(text))
                                        .size(12)
                                        .line_height(1.3f)
                                        .color(ui::Color::from_hex("#B4B4B4")))
                          .padding({7, 10})
                          .style(tooltip_style());
    return ui::tooltip(std::move(content), std::move(tip), position)
        .gap(6)
        .padding(5)
        .delay(std::chrono::milliseconds(320));
}

}  // namespace fg
