/*
 * Checks the icon set: each icon's SVG text has the shared 24 × 24 stroke form and a unique name,
 * names are kebab-case forms of the enum names, and pad_icon_svg widens the viewBox of the twelve
 * icons drawn in a larger area while leaving everything else as it was.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/icons.hpp"

namespace {

using fg::Icon;

TEST(Icons, EveryIconIsAStrokeDrawingInTheCommonForm) {
    std::set<std::string> names;
    for (Icon icon : fg::ICON_SET) {
        const std::string svg(fg::icon_svg_text(icon));
        SCOPED_TRACE(std::string(fg::icon_name(icon)));
        names.insert(std::string(fg::icon_name(icon)));
        EXPECT_NE(svg.find("viewBox=\"0 0 24 24\""), std::string::npos);
        EXPECT_NE(svg.find("stroke=\"currentColor\""), std::string::npos);
        EXPECT_NE(svg.find("fill=\"none\""), std::string::npos);
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
    }
    // Duplicate names would collapse in the set, so this also proves that all ICON_COUNT names are
    // distinct.
    EXPECT_EQ(names.size(), fg::ICON_COUNT);
}

TEST(Icons, NamesFollowTheDeclarationOrder) {
    EXPECT_EQ(fg::icon_name(Icon::ArrowLeft), "arrow-left");
    EXPECT_EQ(fg::icon_name(Icon::WindowPanels), "window-panels");
    EXPECT_EQ(fg::icon_name(Icon::Trash2), "trash-2");
    EXPECT_EQ(fg::icon_name(Icon::ScanText), "scan-text");
    EXPECT_NE(fg::icon_svg_text(Icon::ScanText).find("lucide-scan-text"), std::string::npos);
}

TEST(Icons, TwelveIconsAreDrawnInTheWiderArea) {
    int padded = 0;
    for (Icon icon : fg::ICON_SET) {
        const float area = fg::icon_drawing_area(icon);
        // The widened box stays centred: its origin is (24 − 26.4) / 2 computed in float, and
        // since 26.4f lies a little below 26.4 the shortest printing is -1.1999998 rather than
        // -1.2.
        EXPECT_TRUE(area == 24.0f || area == 26.4f);
        if (area != 24.0f) {
            ++padded;
            EXPECT_NE(fg::icon_display_svg(icon).find("viewBox=\"-1.1999998 -1.1999998 26.4 26.4\""),
                      std::string::npos);
        } else {
            EXPECT_EQ(fg::icon_display_svg(icon), fg::icon_svg_text(icon));
        }
    }
    EXPECT_EQ(padded, 12);
}

TEST(PadIconSvg, TwentyFourLeavesTheTextByteForByte) {
    const std::string bad = "<svg viewBox=\"0 0 24 24\">\xff\xfe</svg>";
    // With a size of 24 the text is returned exactly as given, even bytes that are not valid
    // UTF-8.
    EXPECT_EQ(fg::pad_icon_svg(bad, 24.0f), bad);
    EXPECT_EQ(fg::pad_icon_svg(fg::icon_svg_text(Icon::Eye), 24.0f), fg::icon_svg_text(Icon::Eye));
}

TEST(PadIconSvg, OnlyTheViewBoxChanges) {
    std::string eye(fg::icon_svg_text(Icon::Eye));
    const std::string padded = fg::pad_icon_svg(eye, 26.4f);
    const auto at = eye.find("viewBox=\"0 0 24 24\"");
    ASSERT_NE(at, std::string::npos);
    eye.replace(at, std::string("viewBox=\"0 0 24 24\"").size(),
                "viewBox=\"-1.1999998 -1.1999998 26.4 26.4\"");
    EXPECT_EQ(padded, eye);
}

TEST(PadIconSvg, ShortestNumbersEveryOccurrenceAndInvalidBytes) {
    // For 36 the origin is (24 − 36) / 2 = -6, printed without a fraction; every viewBox is
    // rewritten, an invalid byte becomes U+FFFD, and text without a viewBox is left alone.
    EXPECT_EQ(fg::pad_icon_svg("<a viewBox=\"0 0 24 24\"/><b viewBox=\"0 0 24 24\"/>", 36.0f),
              "<a viewBox=\"-6 -6 36 36\"/><b viewBox=\"-6 -6 36 36\"/>");
    EXPECT_EQ(fg::pad_icon_svg("x\xffy viewBox=\"0 0 24 24\"", 36.0f), "x\xEF\xBF\xBDy viewBox=\"-6 -6 36 36\"");
    EXPECT_EQ(fg::pad_icon_svg("no box", 30.0f), "no box");
}

}  // namespace
