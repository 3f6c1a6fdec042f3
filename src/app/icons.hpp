#pragma once
// The interface's icons (lucide drawings compiled into the program) and the
// small builders that turn them into widgets.

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace fg
