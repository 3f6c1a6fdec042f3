#include <exception>

#include "manga/pdf.hpp"

namespace fg {
namespace {

struct RenderLock {
    std::mutex mutex;
    bool poisoned = false;  // written and read only while holding `mutex`
};

RenderLock& PDF_RENDER_LOCK() {
    static RenderLock lock;  // created on first use
    return lock;
}

}  // namespace

PdfRenderGuard::PdfRenderGuard(std::unique_lock<std::mutex> lock)
    : lock_(std::move(lock)), uncaught_at_start_(std::uncaught_exceptions()) {}

PdfRenderGuard::PdfRenderGuard(PdfRenderGuard&& other) noexcept
    : lock_(std::move(other.lock_)), uncaught_at_start_(other.uncaught_at_start_) {}

PdfRenderGuard::~PdfRenderGuard() {
    // Unwinding through a PDF operation may leave PDFium half-way through a
    // call: every later operation must refuse to touch it.
    if (lock_.owns_lock() && std::uncaught_exceptions() > uncaught_at_start_) PDF_RENDER_LOCK().poisoned = true;
}

std::expected<PdfRenderGuard, std::string> lock_pdf_renderer() {
    RenderLock& l = PDF_RENDER_LOCK();
    std::unique_lock<std::mutex> held(l.mutex);
    if (l.poisoned) return std::unexpected(std::string("PDF renderer lock was poisoned"));
    return PdfRenderGuard(std::move(held));
}

}  // namespace fg
