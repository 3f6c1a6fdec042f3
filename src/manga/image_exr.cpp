/*
 * Decodes an OpenEXR image held in memory, through a stream class that OpenEXR reads from. The
 * size comes from the data window, which may start at any coordinate. Pixels are read as
 * half-float RGBA into a temporary array. Each channel is then clamped to 0..1 and scaled to 8
 * bits without a gamma curve. Library exceptions become error texts.
 */
#include <ImfArray.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <cstring>
#include <exception>

#include "manga/image_decoders.hpp"

namespace fg::image {
namespace {

// OpenEXR reads through this view of the bytes.
class MemoryStream : public Imf::IStream {
public:
    explicit MemoryStream(Bytes d) : Imf::IStream("page.exr"), d_(d) {}
    bool isMemoryMapped() const override { return false; }
    // Copies exactly n bytes or throws, and the throw reaches the catch in decode_exr. The result
    // is true while bytes remain after the read.
    bool read(char c[], int n) override {
        if (n < 0 || pos_ > d_.size() || std::size_t(n) > d_.size() - pos_)
            throw std::runtime_error("unexpected end of file");
        std::memcpy(c, d_.data() + pos_, std::size_t(n));
        pos_ += std::size_t(n);
        return pos_ < d_.size();
    }
    uint64_t tellg() override { return pos_; }
    void seekg(uint64_t pos) override { pos_ = pos; }
    void clear() override {}

private:
    Bytes d_;
    std::uint64_t pos_ = 0;
};

}  // namespace

Result decode_exr(Bytes data) {
    try {
        MemoryStream stream(data);
        // The second argument asks for a single decoding thread.
        Imf::RgbaInputFile file(stream, 1);
        const Imath::Box2i win = file.dataWindow();
        const std::int64_t w = std::int64_t(win.max.x) - win.min.x + 1, h = std::int64_t(win.max.y) - win.min.y + 1;
        if (w <= 0 || h <= 0) return std::unexpected(std::string("OpenEXR: empty data window"));
        auto img = allocate(std::uint64_t(w), std::uint64_t(h));
        if (!img) return img;
        Imf::Array2D<Imf::Rgba> px(h, w);
        // The base pointer is shifted back so that the library's address for (min.x, min.y) lands
        // on px[0][0]. For example, with min = (10, 5) and w = 100 it is moved back by 10 + 5 *
        // 100 elements.
        file.setFrameBuffer(&px[0][0] - std::int64_t(win.min.x) - std::int64_t(win.min.y) * w, 1, std::size_t(w));
        file.readPixels(win.min.y, win.max.y);
        std::uint8_t* o = img->rgba.data();
        for (std::int64_t y = 0; y < h; ++y)
            for (std::int64_t x = 0; x < w; ++x, o += 4) {
                const Imf::Rgba& p = px[y][x];
                o[0] = from_float(p.r);
                o[1] = from_float(p.g);
                o[2] = from_float(p.b);
                o[3] = from_float(p.a);
            }
        return img;
    } catch (const std::exception& e) {
        return std::unexpected(std::string("OpenEXR: ") + e.what());
    }
}

}  // namespace fg::image
