/*
 * Checks render_pdf_page and pdf_page_count against small PDFs that write_pdf creates in temporary
 * folders. The render tests cover output size from a target width, drawn content on opaque pixels,
 * rejected locations and page indices, missing or damaged files, and a refused oversized render,
 * while the count test covers three pages, zero pages and an unreadable file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/test_env.hpp"
#include "manga/pdf.hpp"
#include "manga/pdf_test_maker.hpp"

namespace {

using fg::PdfPageLocation;

// Reads one pixel from the row-major RGBA buffer, four bytes per pixel.
std::array<std::uint8_t, 4> pixel(const fg::PageImage& img, std::uint32_t x, std::uint32_t y) {
    const auto* p = img.rgba.data() + (std::size_t(y) * img.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(PdfRender, SizeFollowsTargetWidthAndAspect) {
    auto dir = fgtest::temp_dir("pdf");
    auto pdf = fgtest::write_pdf(dir / "a.pdf", {{612, 792, {}}, {842, 595, {}}});
    struct Case {
        std::uint32_t page, width, out_w, out_h;
    } cases[] = {{0, 2000, 2000, 2588}, {0, 300, 300, 388}, {1, 2000, 2000, 1413}};
    for (const auto& c : cases) {
        auto img = fg::render_pdf_page(PdfPageLocation{pdf, c.page}, c.width);
        ASSERT_TRUE(img) << img.error();
        EXPECT_EQ(img->width, c.out_w);
        EXPECT_EQ(img->height, c.out_h);
        EXPECT_EQ(img->rgba.size(), std::size_t(c.out_w) * c.out_h * 4);
    }
}

TEST(PdfRender, DrawsContentOnOpaqueWhite) {
    auto dir = fgtest::temp_dir("pdf");
    // 100 x 200 points; a blue square covering the lower left quarter.
    auto pdf = fgtest::write_pdf(dir / "c.pdf", {{100, 200, {{0, 0, 50, 100, 0, 0, 1}}}});
    // 200 pixels across 100 points is a scale of 2, so the page becomes 200 x 400.
    auto img = fg::render_pdf_page(PdfPageLocation{pdf, 0}, 200);
    ASSERT_TRUE(img) << img.error();
    ASSERT_EQ(img->width, 200u);
    ASSERT_EQ(img->height, 400u);
    // PDF y grows upward, so the square at x 0 to 50 and y 0 to 100 points lands at image x 0 to
    // 99 and y 200 to 399; (20, 380) is inside it and (180, 20) is outside.
    EXPECT_EQ(pixel(*img, 20, 380), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));  // bottom left: blue, R first
    EXPECT_EQ(pixel(*img, 180, 20), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    // Checks every fourth byte from index 3, which is each pixel's alpha.
    for (std::size_t i = 3; i < img->rgba.size(); i += 4) ASSERT_EQ(img->rgba[i], 255) << "pixel " << i / 4;
}

TEST(PdfRender, LocationAndIndexErrors) {
    auto dir = fgtest::temp_dir("pdf");
    auto pdf = fgtest::write_pdf(dir / "two.pdf", {{100, 100, {}}, {100, 100, {}}});
    auto not_pdf = fg::render_pdf_page(fg::FileLocation{pdf}, 300);
    EXPECT_EQ(not_pdf.error(), "page is not a PDF page");
    auto zip = fg::render_pdf_page(fg::ZipEntryLocation{pdf, "x.jpg"}, 300);
    EXPECT_EQ(zip.error(), "page is not a PDF page");
    // 2147483648 is 2^31, one past the largest 32-bit signed int.
    auto big = fg::render_pdf_page(PdfPageLocation{pdf, 2147483648u}, 300);
    EXPECT_EQ(big.error(), "PDF page index is too large");
    // Two pages have indices 0 and 1, so 2 is out of range while 1 still renders.
    auto past = fg::render_pdf_page(PdfPageLocation{pdf, 2}, 300);
    ASSERT_FALSE(past);
    EXPECT_NE(past.error().find("out of range"), std::string::npos) << past.error();
    EXPECT_TRUE(fg::render_pdf_page(PdfPageLocation{pdf, 1}, 300));
}

TEST(PdfRender, FileAndDocumentErrors) {
    auto dir = fgtest::temp_dir("pdf");
    auto missing = fg::render_pdf_page(PdfPageLocation{dir / "gone.pdf", 0}, 300);
    ASSERT_FALSE(missing);
    // The error carries the system's message for the missing file.
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();

    std::ofstream(dir / "text.pdf") << "just some text, no PDF here\n";
    auto text = fg::render_pdf_page(PdfPageLocation{dir / "text.pdf", 0}, 300);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), "file is not a PDF document or is damaged");

    // A valid document cut in half must fail cleanly too (or be repaired), never crash.
    std::string whole = fgtest::make_pdf({{100, 100, {{0, 0, 50, 50}}}});
    // Keeping only the first third drops the xref table and trailer, which make_pdf writes at the
    // end.
    std::ofstream(dir / "cut.pdf", std::ios::binary) << whole.substr(0, whole.size() / 3);
    auto cut = fg::render_pdf_page(PdfPageLocation{dir / "cut.pdf", 0}, 300);
    // Either outcome passes, but a rendered image must still have a buffer that matches its size.
    if (cut) EXPECT_EQ(cut->rgba.size(), std::size_t(cut->width) * cut->height * 4);
    else EXPECT_FALSE(cut.error().empty());
}

TEST(PdfRender, HugeRenderIsRefused) {
    auto dir = fgtest::temp_dir("pdf");
    // A 1 x 14400 point strip at 20000 pixels wide would need 2.88e11 pixels.
    auto pdf = fgtest::write_pdf(dir / "strip.pdf", {{1, 14400, {}}});
    auto img = fg::render_pdf_page(PdfPageLocation{pdf, 0}, 20000);
    ASSERT_FALSE(img);
    EXPECT_NE(img.error().find("larger than the limit"), std::string::npos) << img.error();
}

TEST(PdfPageCount, CountsPages) {
    auto dir = fgtest::temp_dir("pdf");
    // Default page specs give three 612 x 792 pages.
    EXPECT_EQ(fg::pdf_page_count(fgtest::write_pdf(dir / "3.pdf", {{}, {}, {}})).value(), 3u);
    // A document whose Kids array is empty is still valid and counts zero pages.
    auto empty = fg::pdf_page_count(fgtest::write_pdf(dir / "0.pdf", {}));
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(*empty, 0u);
    std::ofstream(dir / "x.pdf") << "%PDF-1.4 nonsense";
    EXPECT_FALSE(fg::pdf_page_count(dir / "x.pdf"));
}

}  // namespace
