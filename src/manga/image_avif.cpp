/*
 * Decodes an AVIF image with libavif, forcing the dav1d codec on one thread, capping the image
 * size at the program's pixel limit and skipping Exif and XMP. The container is parsed first, so
 * the declared size is checked and allocated before any frame is decoded. The first frame is then
 * converted from YUV straight into the allocated RGBA buffer.
 */
#include <avif/avif.h>

#include <memory>

#include "manga/image_decoders.hpp"
#include "manga/image_limits.hpp"

namespace fg::image {
namespace {

struct AvifFree {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

// The error text is the libavif result name, followed by the decoder's diagnostic message in
// parentheses when that message is not empty.
std::string avif_text(avifDecoder* d, avifResult r) {
    std::string text = std::string("AVIF: ") + avifResultToString(r);
    if (d && d->diag.error[0]) text += std::string(" (") + d->diag.error + ")";
    return text;
}

}  // namespace

Result decode_avif(Bytes data) {
    std::unique_ptr<avifDecoder, AvifFree> dec(avifDecoderCreate());
    if (!dec) return std::unexpected(std::string("AVIF: out of memory"));
    dec->codecChoice = AVIF_CODEC_CHOICE_DAV1D;
    dec->maxThreads = 1;
    dec->imageSizeLimit = static_cast<std::uint32_t>(kMaxImagePixels);
    dec->ignoreExif = AVIF_TRUE;
    dec->ignoreXMP = AVIF_TRUE;
    avifResult r = avifDecoderSetIOMemory(dec.get(), data.data(), data.size());
    if (r == AVIF_RESULT_OK) r = avifDecoderParse(dec.get());
    if (r != AVIF_RESULT_OK) return std::unexpected(avif_text(dec.get(), r));
    auto img = allocate(dec->image->width, dec->image->height);
    if (!img) return img;
    r = avifDecoderNextImage(dec.get());  // the first frame of a sequence
    if (r != AVIF_RESULT_OK) return std::unexpected(avif_text(dec.get(), r));
    // The frame must match the size allocated from the parsed header, because the conversion
    // writes rows of img->width * 4 bytes into that buffer.
    if (dec->image->width != img->width || dec->image->height != img->height)
        return std::unexpected(std::string("AVIF: frame size differs from the declared size"));
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, dec->image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    rgb.pixels = img->rgba.data();
    rgb.rowBytes = img->width * 4;
    r = avifImageYUVToRGB(dec->image, &rgb);
    if (r != AVIF_RESULT_OK) return std::unexpected(avif_text(dec.get(), r));
    return img;
}

}  // namespace fg::image
