#pragma once
// The interface's icons (lucide drawings compiled into the program) and the
// small builders that turn them into widgets.

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/color.hpp"
#include "ui/element.hpp"
#include "ui/image.hpp"
#include "ui/message.hpp"
#include "ui/widgets.hpp"

namespace fg {

enum class Icon {
    ArrowLeft, ImageDown, FolderPlus, WindowPanels, ChevronLeft, PilcrowLeft,
    ChevronsLeft, ChevronRight, PilcrowRight, ChevronsRight, UnfoldVertical,
    GalleryVertical, UnfoldHorizontal, SpaceAround, RectangleVertical,
    BetweenVertical, Eye, Info, Scan, Check, Trash2, Braces, Upload, EyeOff,
    Library, ZoomIn, Download, ZoomOut, BookOpen, FilePlus, ScanText,
};
inline constexpr std::size_t ICON_COUNT = 31;

// Every icon, in declaration order.
extern const Icon ICON_SET[ICON_COUNT];

std::string_view icon_name(Icon icon);
// The SVG text as compiled in.
std::string_view icon_svg_text(Icon icon);
// 24 for most icons; 26.4 for those drawn a little smaller in their box.
float icon_drawing_area(Icon icon);

// Widens the 24-unit view box to `s` units around the same drawing.
std::string pad_icon_svg(std::string_view svg, float s);

// The text the display handle is made from: padded when the area is not 24.
std::string icon_display_svg(Icon icon);

// The icon's display handle, made once on first use and kept for the run.
const ui::SvgHandle& icon_handle(Icon icon);

using TooltipPosition = ui::Tooltip::Position;

// The icon at size × size in one colour.
ui::Element svg_icon(Icon icon, ui::Color color, float size, float opacity = 1.0f);
// The icon in `hover` while the pointer is over it, else in `idle`.
ui::Element hover_svg_icon(Icon icon, ui::Color idle, ui::Color hover, float width, float height);
// A bare 32-px icon button publishing `message`, with a tooltip.
ui::Element icon_button(Icon icon, std::string tooltip_text, ui::Message message, TooltipPosition position);
// `content` with a tooltip shown after the pointer rests 320 ms on it.
ui::Element with_tooltip(ui::Element content, std::string text, TooltipPosition position);

}  // namespace fg
