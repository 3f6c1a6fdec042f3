#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_env.hpp"
#include "manga/pdf.hpp"
#include "manga/pdf_test_maker.hpp"

// Built three times, each executable in a folder of its own:
// FG_PDFIUM_CASE 0: no libpdfium.so beside it nor in ../lib;
// 1: a broken libpdfium.so beside it; 2: a working copy in ../lib only.

namespace {

[[maybe_unused]] std::filesystem::path exe_dir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

#if FG_PDFIUM_CASE == 0
#define FG_CASE MissingLibraryFailsWithTheLoaderError
#elif FG_PDFIUM_CASE == 1
#define FG_CASE BrokenLibraryIsNamedInTheError
#else
#define FG_CASE LibraryInLibFolderBesideIsFound
#endif

TEST(PdfBinding, FG_CASE) {
    auto pdf = fgtest::write_pdf(fgtest::temp_dir("pdf") / "a.pdf", {{100, 100, {}}});
    // Not a PDF location: fails before any binding is tried.
    EXPECT_EQ(fg::render_pdf_page(fg::FileLocation{pdf}, 300).error(), "page is not a PDF page");
#if FG_PDFIUM_CASE == 0
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failed binding is retried, with the same answer
        auto count = fg::pdf_page_count(pdf);
        ASSERT_FALSE(count);
        EXPECT_EQ(count.error().rfind("failed to load PDFium system library: ", 0), 0u) << count.error();
        EXPECT_GT(count.error().size(), std::string("failed to load PDFium system library: ").size());
    }
    auto img = fg::render_pdf_page(fg::PdfPageLocation{pdf, 0}, 300);
    ASSERT_FALSE(img);
    EXPECT_EQ(img.error().rfind("failed to load PDFium system library: ", 0), 0u) << img.error();
#elif FG_PDFIUM_CASE == 1
    auto count = fg::pdf_page_count(pdf);
    ASSERT_FALSE(count);
    std::string start = "failed to load PDFium from " + (exe_dir() / "libpdfium.so").string() + " (";
    EXPECT_EQ(count.error().rfind(start, 0), 0u) << count.error();
    EXPECT_NE(count.error().find(") or system library ("), std::string::npos) << count.error();
    EXPECT_EQ(count.error().back(), ')');
#else
    auto count = fg::pdf_page_count(pdf);
    ASSERT_TRUE(count) << count.error();
    EXPECT_EQ(*count, 1u);
#endif
}

}  // namespace
