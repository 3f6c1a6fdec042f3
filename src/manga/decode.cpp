/*
 * Turns page bytes or page locations into decoded images. The decoder is chosen by sniffing the
 * bytes, not by the file name. decode_image_reduced decodes JPEGs at a reduced scale chosen from a
 * wanted size and still reports the original size; other formats decode in full. load_page_image
 * renders PDF pages directly and reads and decodes every other location kind.
 */
#include "manga/decode.hpp"

#include "manga/image_decoders.hpp"
#include "manga/page_bytes.hpp"
#include "manga/pdf.hpp"

namespace fg {

using image::Format;

std::expected<PageImage, std::string> decode_image(std::span<const std::uint8_t> bytes) {
    switch (image::sniff(bytes)) {
        case Format::Jpeg: return image::decode_jpeg(bytes);
        case Format::Png: return image::decode_png(bytes);
        case Format::WebP: return image::decode_webp(bytes);
        case Format::Avif: return image::decode_avif(bytes);
        case Format::Gif:
        // GIF and BMP share one decoder.
        case Format::Bmp: return image::decode_stb(bytes);
        case Format::Hdr: return image::decode_hdr(bytes);
        case Format::Pnm: return image::decode_pnm(bytes);
        case Format::Tiff: return image::decode_tiff(bytes);
        case Format::Exr: return image::decode_exr(bytes);
        case Format::Ico: return image::decode_ico(bytes);
        case Format::Farbfeld: return image::decode_farbfeld(bytes);
        case Format::Unknown: break;
    }
    // Reached only for Unknown; the switch returns for every other format.
    return std::unexpected(std::string("the image format could not be determined"));
}

std::expected<ReducedImage, std::string> decode_image_reduced(std::span<const std::uint8_t> bytes,
                                                              const std::function<ImageSize(ImageSize)>& wanted) {
    if (image::sniff(bytes) == Format::Jpeg) {
        // Only the header size is read first, so the scale is known before decoding.
        auto size = image::jpeg_size(bytes);
        if (!size) return std::unexpected(size.error());
        ImageSize original{size->first, size->second};
        ImageSize want = wanted(original);
        // The wanted size from the callback picks the numerator and denominator the JPEG decoder
        // scales by.
        auto [num, denom] = image::jpeg_scale_for(original.width, original.height, want.width, want.height);
        auto img = image::decode_jpeg(bytes, num, denom);
        if (!img) return std::unexpected(img.error());
        // original holds the full size even though the image itself may be smaller.
        return ReducedImage{std::move(*img), original};
    }
    auto img = decode_image(bytes);
    if (!img) return std::unexpected(img.error());
    ImageSize original{img->width, img->height};
    // For formats other than JPEG, the image and original size are equal; wanted is never called.
    return ReducedImage{std::move(*img), original};
}

std::expected<PageImage, std::string> load_page_image(const PageLocation& location) {
    // PDF pages are rendered, with the fixed argument 2000, rather than read as bytes.
    if (std::holds_alternative<PdfPageLocation>(location)) return render_pdf_page(location, 2000);
    auto bytes = read_page_bytes(location);
    if (!bytes) return std::unexpected(bytes.error());
    return decode_image(*bytes);
}

std::expected<PageImage, std::string> load_page_image(const PageEntry& page) { return load_page_image(page.location); }

}  // namespace fg
