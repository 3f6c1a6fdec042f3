#include <gtest/gtest.h>

#include <stdexcept>

#include "common/test_env.hpp"
#include "manga/pdf.hpp"
#include "manga/pdf_test_maker.hpp"

// Poisoning is final for the process, so this runs in an executable of its own.
TEST(PdfRenderLock, UnwindingPoisonsEveryLaterOperation) {
    auto pdf = fgtest::write_pdf(fgtest::temp_dir("pdf") / "a.pdf", {{100, 100, {}}});
    ASSERT_TRUE(fg::pdf_page_count(pdf));
    {
        auto guard = fg::lock_pdf_renderer();
        ASSERT_TRUE(guard);  // a normal release leaves it usable
    }
    ASSERT_TRUE(fg::pdf_page_count(pdf));
    try {
        auto guard = fg::lock_pdf_renderer();
        throw std::runtime_error("fault inside a PDF operation");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(fg::pdf_page_count(pdf).error(), "PDF renderer lock was poisoned");
    EXPECT_EQ(fg::render_pdf_page(fg::PdfPageLocation{pdf, 0}, 300).error(), "PDF renderer lock was poisoned");
    EXPECT_EQ(fg::lock_pdf_renderer().error(), "PDF renderer lock was poisoned");
}
