/*
 * Renders one PDF page into an opaque pixel buffer and counts a document's pages through the
 * run-time PDFium binding. Both public functions take the process-wide PDF lock first, then bind,
 * then open the document, so every PDFium call happens under the lock. Locals are destroyed in
 * reverse order: page and bitmap are released before the document, and the document is closed
 * before the lock is released. render_locked does the PDFium work, copy_out moves the bitmap into
 * a PageImage, and make_opaque runs on that copy only after the lock is dropped.
 */
#include "manga/pdf.hpp"

#include <cmath>
#include <cstring>

#include "manga/image_limits.hpp"
#include "manga/pdf_binding.hpp"
#include "manga/pdf_document.hpp"

namespace fg {
namespace {

using pdfium::Api;

// Frees a page and a bitmap on every path, in that order's reverse.
struct PageScope {
    const Api& api;
    pdfium::Page page = nullptr;
    pdfium::Bitmap bitmap = nullptr;
    ~PageScope() {
        if (bitmap) api.BitmapDestroy(bitmap);
        if (page) api.ClosePage(page);
    }
};

// std::lround rounds halves away from zero, so 2.5 becomes 3 and 1294.5 becomes 1295.
long round_half_away(float v) { return std::lround(v); }

std::expected<PageImage, std::string> copy_out(const Api& api, pdfium::Bitmap bitmap) {
    int w = api.BitmapGetWidth(bitmap), h = api.BitmapGetHeight(bitmap);
    int stride = api.BitmapGetStride(bitmap);
    auto* src = static_cast<const std::uint8_t*>(api.BitmapGetBuffer(bitmap));
    // The stride may exceed w*4 when rows are padded. A smaller stride, a missing buffer or a
    // format other than BGRA would make the row copy below read the wrong bytes, so each of these
    // is refused.
    if (w <= 0 || h <= 0 || !src || stride < w * 4 || api.BitmapGetFormat(bitmap) != pdfium::kBitmapBGRA)
        return std::unexpected(std::string("PDF bitmap has an unexpected layout"));
    PageImage img;
    img.width = static_cast<std::uint32_t>(w);
    img.height = static_cast<std::uint32_t>(h);
    const std::size_t row = std::size_t(w) * 4;
    img.rgba.resize(row * std::size_t(h));
    // Rows are copied one by one to drop any padding: with w = 10 and stride 48, each 40-byte row
    // is taken from offset y*48 and packed at y*40.
    for (std::size_t y = 0; y < std::size_t(h); ++y)
        std::memcpy(img.rgba.data() + y * row, src + y * std::size_t(stride), row);
    return img;
}

// Composites any translucent pixel over white.
void make_opaque(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Blends each channel over white with rounding. Value 0 at alpha 128 gives (0 + 127*255 +
        // 127) / 255 = 127, and value 255 at alpha 0 gives 255, so a fully transparent pixel
        // becomes white.
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + (255 - a) * 255 + 127) / 255);
        rgba[i + 3] = 255;
    }
}

std::expected<PageImage, std::string> render_locked(const Api& api, const PdfPageLocation& loc,
                                                    std::uint32_t target_width) {
    auto doc = pdfium::OpenDocument::open(api, loc.path);
    if (!doc) return std::unexpected(doc.error());
    // The index is compared in 64 bits against the page count, and a negative count is reported as
    // zero pages in the message.
    int count = api.GetPageCount((*doc)->doc());
    if (count < 0 || static_cast<std::int64_t>(loc.page) >= count)
        return std::unexpected("PDF page index " + std::to_string(loc.page) + " is out of range (the document has " +
                               std::to_string(count < 0 ? 0 : count) + " pages)");
    // Declared after doc, so its destructor runs first: bitmap and page are released before the
    // document closes, even on an early return.
    PageScope scope{api};
    scope.page = api.LoadPage((*doc)->doc(), static_cast<int>(loc.page));
    if (!scope.page) return std::unexpected(last_error_text(api));

    float pw = api.GetPageWidthF(scope.page), ph = api.GetPageHeightF(scope.page);
    // The width is fixed to target_width and the height follows the aspect ratio. A 612 x 792
    // point page at 1000 pixels gives s ≈ 1.634 and fh ≈ 1294.1, which rounds to 1294. A zero page
    // width makes s infinite and fw NaN, which the isfinite test catches.
    float s = static_cast<float>(target_width) / pw;
    float fw = pw * s, fh = ph * s;
    // Sizes below half a pixel would round to zero, and sizes beyond the int range could not be
    // passed to PDFium's int parameters, so both are refused before rounding.
    if (!std::isfinite(fw) || !std::isfinite(fh) || fw < 0.5f || fh < 0.5f || fw > 2147483647.0f ||
        fh > 2147483647.0f)
        return std::unexpected("failed to create a PDF bitmap for a page of " + std::to_string(pw) + " x " +
                               std::to_string(ph) + " points");
    long w = round_half_away(fw), h = round_half_away(fh);
    if (auto cap = check_pixel_count(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)); !cap)
        return std::unexpected(cap.error());

    scope.bitmap = api.BitmapCreateEx(int(w), int(h), pdfium::kBitmapBGRA, nullptr, 0);
    if (!scope.bitmap)
        return std::unexpected("failed to create a PDF bitmap of " + std::to_string(w) + " x " + std::to_string(h) +
                               " pixels");
    // The bitmap starts as opaque white, so areas the page does not paint end up white.
    api.BitmapFillRect(scope.bitmap, 0, 0, int(w), int(h), 0xFFFFFFFFu);
    const int flags = pdfium::kRenderAnnot | pdfium::kRenderReverseByteOrder;
    api.RenderPageBitmap(scope.bitmap, scope.page, 0, 0, int(w), int(h), 0, flags);
    // Form fields are drawn in a second pass with the same geometry and flags, and only when the
    // document has a form-fill environment.
    if ((*doc)->form()) api.FFLDraw((*doc)->form(), scope.bitmap, scope.page, 0, 0, int(w), int(h), 0, flags);
    return copy_out(api, scope.bitmap);
}

}  // namespace

std::expected<std::uint32_t, std::string> pdf_page_count(const std::filesystem::path& path) {
    // The lock is taken before binding because bind_pdfium reads and fills the shared binding. doc
    // is declared last, so it is closed before the guard releases the lock.
    auto guard = lock_pdf_renderer();
    if (!guard) return std::unexpected(guard.error());
    auto handle = pdfium::bind_pdfium();
    if (!handle) return std::unexpected(handle.error());
    auto doc = pdfium::OpenDocument::open(*handle->api, path);
    if (!doc) return std::unexpected(doc.error());
    int count = handle->api->GetPageCount((*doc)->doc());
    if (count < 0) return std::unexpected(std::string("invalid PDF page count"));
    return static_cast<std::uint32_t>(count);
}

std::expected<PageImage, std::string> render_pdf_page(const PageLocation& location, std::uint32_t target_width) {
    const auto* loc = std::get_if<PdfPageLocation>(&location);
    if (!loc) return std::unexpected(std::string("page is not a PDF page"));
    // LoadPage takes an int index, so indices beyond the int range are refused here rather than
    // cast.
    if (loc->page > 2147483647u) return std::unexpected(std::string("PDF page index is too large"));
    std::expected<PageImage, std::string> result;
    {
        auto guard = lock_pdf_renderer();
        if (!guard) return std::unexpected(guard.error());
        auto handle = pdfium::bind_pdfium();
        if (!handle) return std::unexpected(handle.error());
        result = render_locked(*handle->api, *loc, target_width);
    }
    if (result) make_opaque(result->rgba);  // after the lock: no PDFium involved
    return result;
}

}  // namespace fg
