#pragma once
// PDF documents through PDFium, bound at run time once per process.
// Every operation here holds PDF_RENDER_LOCK from before binding until the
// document is closed; PDFium is not thread-safe.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <string>

#include "manga/page.hpp"
#include "manga/page_image.hpp"

namespace fg {

// Holds the process-wide PDF lock. Should the holder unwind through an
// exception, the lock is poisoned for the rest of the process.
class PdfRenderGuard {
public:
    PdfRenderGuard(PdfRenderGuard&& other) noexcept;
    PdfRenderGuard& operator=(PdfRenderGuard&&) = delete;
    PdfRenderGuard(const PdfRenderGuard&) = delete;
    ~PdfRenderGuard();

private:
    friend std::expected<PdfRenderGuard, std::string> lock_pdf_renderer();
    explicit PdfRenderGuard(std::unique_lock<std::mutex> lock);
    std::unique_lock<std::mutex> lock_;
    int uncaught_at_start_ = 0;
};

// Takes PDF_RENDER_LOCK; "PDF renderer lock was poisoned" once poisoned.
std::expected<PdfRenderGuard, std::string> lock_pdf_renderer();

// Number of pages of the PDF at `path` (lock, bind, open, count, close).
// Errors: lock and binding texts, the PDF layer's text, "invalid PDF page count".
std::expected<std::uint32_t, std::string> pdf_page_count(const std::filesystem::path& path);

// Renders a PdfPage location `target_width` pixels wide, the height following
// the page's aspect ratio; the result is fully opaque.
std::expected<PageImage, std::string> render_pdf_page(const PageLocation& location,
                                                      std::uint32_t target_width);

}  // namespace fg
