#include "app/icons.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/widgets_common.hpp"

namespace fg::detail {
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

std::string pad_icon_svg(std::string_view svg, float s) {
    if (std::fabs(s - 24.0f) < std::numeric_limits<float>::epsilon()) return std::string(svg);
    const float o = (s - 24.0f) * -0.5f;
    const std::string box = "viewBox=\"" + shortest_float(o) + " " + shortest_float(o) + " " +
                            shortest_float(s) + " " + shortest_float(s) + "\"";
    const std::string_view old = "viewBox=\"0 0 24 24\"";
    std::string text = valid_utf8(svg);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t from = 0;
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

}  // namespace fg
