/*
 * Exposes the PNG bytes linked into the program as a span, decodes them with the shared image
 * decoder, and builds one image handle from the decoded RGBA on first request.
 */
#include "app/logo.hpp"

#include <cstddef>

#include "manga/decode.hpp"

extern const unsigned char fg_logo_png[];
extern const std::size_t fg_logo_png_size;

namespace fg {

std::span<const std::uint8_t> logo_png() {
    return {reinterpret_cast<const std::uint8_t*>(fg_logo_png), fg_logo_png_size};
}

std::expected<PageImage, std::string> decode_logo() { return decode_image(logo_png()); }

const ui::ImageHandle& logo_image() {
    // A function-local static, so the lambda runs once; later calls return that same handle, which
    // stays empty if the first decode failed.
    static const ui::ImageHandle handle = [] {
        std::expected<PageImage, std::string> image = decode_logo();
        if (!image) return ui::ImageHandle();
        return ui::ImageHandle::from_rgba(image->width, image->height, std::move(image->rgba));
    }();
    return handle;
}

}  // namespace fg
