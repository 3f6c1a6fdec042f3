/*
 * Tests decode_image on many still-image formats, built in memory by the test encoders or by hand
 * as short byte sequences, and load_page_image on plain files, zip and RAR members, and PDF pages.
 * format_cases gives each format's bytes, the expected RGBA result and an allowed per-channel
 * error. The same list is reused to check that cut-off data either fails with a message or still
 * gives an image whose size is consistent. Further tests cover the scaling of 16-bit samples, CMYK
 * JPEG, the first frame of an animation, libjpeg warnings, unknown formats and the pixel-count
 * limit.
 */
#include <ImfRgbaFile.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/test_env.hpp"
#include "fixtures/rar_writer.hpp"
#include "fixtures/zip_writer.hpp"
#include "manga/decode.hpp"
#include "manga/image_test_encoders.hpp"
#include "manga/pdf_test_maker.hpp"

namespace {

using fgtest::Bytes;
using fgtest::put_be;
using fgtest::put_le;

// 3 x 2: red, green, blue / white, black, half-transparent grey.
const fg::PageImage kSample = fgtest::make_rgba(3, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,  //
                                                       255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128});

// Sets every fourth byte, starting at index 3, to 255, so each pixel's alpha becomes fully opaque.
fg::PageImage opaque(fg::PageImage img) {
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// Returning the path lets one call both write the file and name it.
std::filesystem::path write(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p;
}

Bytes read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Gives the largest per-channel difference over a's bytes; callers check the sizes first, because
// b is indexed with a's length.
int max_difference(const fg::PageImage& a, const fg::PageImage& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

// Writes 8-bit RGBA with the alpha marked as unassociated (not premultiplied), compressed with LZW
// and one scanline per row, then reads the finished file back as bytes.
Bytes encode_tiff(const fg::PageImage& img, const std::filesystem::path& dir) {
    auto path = dir / "t.tiff";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, img.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, img.height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // TIFFWriteScanline takes a non-const buffer, hence the cast; each row starts width * 4 bytes
    // after the one before.
    for (std::uint32_t y = 0; y < img.height; ++y)
        TIFFWriteScanline(t, const_cast<std::uint8_t*>(img.rgba.data() + std::size_t(y) * img.width * 4), y);
    TIFFClose(t);
    return read(path);
}

// Turns each float RGBA quadruple into an Imf::Rgba of half floats and writes the rows with an x
// stride of 1 and a y stride of w pixels.
Bytes encode_exr(const std::vector<float>& rgba, int w, int h, const std::filesystem::path& dir) {
    auto path = dir / "t.exr";
    std::vector<Imf::Rgba> px;
    for (std::size_t i = 0; i < rgba.size(); i += 4) px.emplace_back(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    {
        // The inner scope closes the output file before its bytes are read back.
        Imf::RgbaOutputFile out(path.c_str(), w, h, Imf::WRITE_RGBA);
        out.setFrameBuffer(px.data(), 1, w);
        out.writePixels(h);
    }
    return read(path);
}

// tolerance is the largest allowed difference per channel, 0 for lossless formats.
struct FormatCase {
    const char* name;
    Bytes bytes;
    fg::PageImage expected;
    int tolerance;
};

std::vector<FormatCase> format_cases(const std::filesystem::path& dir) {
    std::vector<FormatCase> c;
    const fg::PageImage solid = opaque(kSample);
    // The lossy formats use a larger gradient and a tolerance, since their exact pixels are not
    // kept.
    const fg::PageImage big = fgtest::gradient(32, 24);
    c.push_back({"png rgba", fgtest::encode_png(kSample), kSample, 0});
    c.push_back({"jpeg", fgtest::encode_jpeg(big, 100), big, 6});
    c.push_back({"webp lossless", fgtest::encode_webp_lossless(kSample), kSample, 0});
    c.push_back({"webp lossy", fgtest::encode_webp_lossy(big, 100), big, 24});
    c.push_back({"avif", fgtest::encode_avif(big, 0), big, 8});
    c.push_back({"bmp", fgtest::encode_bmp32(kSample), kSample, 0});
    c.push_back({"ico with bmp", fgtest::encode_ico(3, 2, fgtest::dib32(kSample, true)), kSample, 0});
    c.push_back({"ico with png", fgtest::encode_ico(3, 2, fgtest::encode_png(kSample)), kSample, 0});
    c.push_back({"farbfeld", fgtest::encode_farbfeld(kSample), kSample, 0});
    c.push_back({"tiff", encode_tiff(kSample, dir), kSample, 0});
    {
        // Linear floats scaled without a curve: 0.5 -> 128, above 1 -> 255.
        std::vector<float> f = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 4, 4, 4, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.5f};
        // The 4, 4, 4 pixel saturates to kSample's white, and 0.5 in every channel becomes 128,
        // matching kSample's grey.
        c.push_back({"openexr", encode_exr(f, 3, 2, dir), kSample, 0});
    }
    {
        const std::uint8_t pal[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        auto gif = fgtest::encode_gif(2, 2, {{0, 1, 2, 3}, {3, 3, 3, 3}}, pal);  // the second frame must not show
        c.push_back({"gif first frame", gif,
                     fgtest::make_rgba(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}),
                     0});
    }
    {
        Bytes hdr = fgtest::text_bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n");
        hdr.insert(hdr.end(), {128, 128, 128, 128, 128, 0, 0, 130});  // (0.5,0.5,0.5), (2,0,0)
        c.push_back({"radiance hdr", hdr, fgtest::make_rgba(2, 1, {128, 128, 128, 255, 255, 0, 0, 255}), 0});
        // Run-length scanline of 8 pixels, all (0.5, 1.0, 1.0).
        Bytes rle = fgtest::text_bytes("#?RGBE\n\n-Y 1 +X 8\n");
        rle.insert(rle.end(), {2, 2, 0, 8, 0x88, 64, 0x88, 128, 0x88, 128, 0x88, 129});
        std::vector<std::uint8_t> px;
        for (int i = 0; i < 8; ++i) px.insert(px.end(), {128, 255, 255, 255});
        c.push_back({"radiance hdr run-length", rle, fgtest::make_rgba(8, 1, px), 0});
    }
    // Netpbm, every kind: 2 x 1, a dark and a light pixel.
    const auto grey2 = fgtest::make_rgba(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    c.push_back({"pbm plain", fgtest::text_bytes("P1\n# c\n2 1\n1 0\n"), grey2, 0});
    c.push_back({"pbm packed", [] { Bytes b = fgtest::text_bytes("P4 2 1\n"); b.push_back(0x80); return b; }(), grey2, 0});
    // With maxval 4, a sample of 2 scales to 128 (2 * 255 / 4 = 127.5, rounded up).
    c.push_back({"pgm plain", fgtest::text_bytes("P2 2 1 4\n0 2\n"), fgtest::make_rgba(2, 1, {0, 0, 0, 255, 128, 128, 128, 255}), 0});
    c.push_back({"pgm binary", [] { Bytes b = fgtest::text_bytes("P5 2 1 255\n"); b.insert(b.end(), {0, 255}); return b; }(), grey2, 0});
    // With maxval 15, the sample 15 scales up to 255.
    c.push_back({"pgm binary maxval 15", [] { Bytes b = fgtest::text_bytes("P5 2 1 15\n"); b.insert(b.end(), {0, 15}); return b; }(), grey2, 0});
    c.push_back({"ppm plain", fgtest::text_bytes("P3 2 1 255\n255 0 0  0 0 255\n"),
                 fgtest::make_rgba(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}), 0});
    c.push_back({"ppm binary 16-bit", [] {
                     Bytes b = fgtest::text_bytes("P6 1 1 65535\n");
                     // The samples are read big-endian: R 0xFF00 scales to 254, as in
                     // SixteenBitGreyPngIsScaledNotCut, G 0 stays 0 and B 0xFFFF becomes 255.
                     b.insert(b.end(), {0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF});
                     return b;
                 }(),
                 fgtest::make_rgba(1, 1, {254, 0, 255, 255}), 0});
    c.push_back({"pam grey alpha", [] {
                     Bytes b = fgtest::text_bytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n");
                     // The grey value of a grey-alpha tuple is copied to all three colour
                     // channels.
                     b.insert(b.end(), {200, 100});
                     return b;
                 }(),
                 fgtest::make_rgba(1, 1, {200, 200, 200, 100}), 0});
    (void)solid;
    return c;
}

TEST(DecodeImage, EachFormatGivesTheRightPixels) {
    for (const auto& c : format_cases(fgtest::temp_dir("fmt"))) {
        SCOPED_TRACE(c.name);
        // Only the bytes are passed, so the format must be found from the content alone.
        auto img = fg::decode_image(c.bytes);
        ASSERT_TRUE(img) << img.error();
        ASSERT_EQ(img->width, c.expected.width);
        ASSERT_EQ(img->height, c.expected.height);
        ASSERT_EQ(img->rgba.size(), c.expected.rgba.size());
        EXPECT_LE(max_difference(*img, c.expected), c.tolerance);
    }
}

TEST(DecodeImage, TruncatedDataFailsWithTheDecoderText) {
    for (auto& c : format_cases(fgtest::temp_dir("fmt"))) {
        SCOPED_TRACE(c.name);
        // The cuts keep nothing, one byte, half, and all but the last byte.
        for (std::size_t keep : {std::size_t(0), std::size_t(1), c.bytes.size() / 2, c.bytes.size() - 1}) {
            Bytes cut(c.bytes.begin(), c.bytes.begin() + std::ptrdiff_t(keep));
            auto img = fg::decode_image(cut);
            if (img) {
                // A few formats (plain text Netpbm, GIF) may end early and
                // still be whole; what comes out must be consistent.
                EXPECT_EQ(img->rgba.size(), std::size_t(img->width) * img->height * 4);
            } else {
                EXPECT_FALSE(img.error().empty());
            }
        }
        // The formats whose decoders must notice a cut in the pixel data.
        std::string n = c.name;
        if (n == "jpeg" || n.starts_with("png") || n.starts_with("webp") || n == "avif" || n == "tiff" ||
            n == "farbfeld" || n == "openexr" || n == "bmp" || n.starts_with("pgm binary") || n.starts_with("ppm binary") ||
            n.starts_with("pam") || n.starts_with("radiance")) {
            // For these formats, a cut keeping three quarters of the bytes must always be reported
            // as an error.
            Bytes cut(c.bytes.begin(), c.bytes.begin() + std::ptrdiff_t(c.bytes.size() * 3 / 4));
            EXPECT_FALSE(fg::decode_image(cut));
        }
    }
}

TEST(DecodeImage, SixteenBitGreyPngIsScaledNotCut) {
    // 0xFF00 is 254 when scaled (65280 * 255 / 65535 = 254.0), 255 by its high byte.
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 100; ++i) {  // the encoder takes 16-bit samples in host byte order
        std::uint16_t v = 0xFF00;
        samples.insert(samples.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 2);
    }
    auto img = fg::decode_image(fgtest::encode_png_raw(10, 10, SPNG_COLOR_TYPE_GRAYSCALE, 16, samples));
    ASSERT_TRUE(img) << img.error();
    ASSERT_EQ(img->rgba.size(), 400u);
    for (std::size_t i = 0; i < 400; i += 4) {
        EXPECT_EQ(img->rgba[i], 254);
        EXPECT_EQ(img->rgba[i + 1], 254);
        EXPECT_EQ(img->rgba[i + 2], 254);
        EXPECT_EQ(img->rgba[i + 3], 255);
    }
}

TEST(DecodeImage, CmykJpegAndAnimatedWebp) {
    // Inverted (Adobe) CMYK with K = 255 carries the RGB values in C, M, Y.
    fg::PageImage cmyk{8, 8, {}};
    for (int i = 0; i < 64; ++i) cmyk.rgba.insert(cmyk.rgba.end(), {200, 100, 50, 255});
    auto jpeg = fg::decode_image(fgtest::encode_jpeg(cmyk, 100, TJSAMP_444, TJPF_CMYK));
    ASSERT_TRUE(jpeg) << jpeg.error();
    EXPECT_LE(max_difference(*jpeg, fgtest::make_rgba(8, 8, [] {
                  std::vector<std::uint8_t> v;
                  for (int i = 0; i < 64; ++i) v.insert(v.end(), {200, 100, 50, 255});
                  return v;
              }())),
              3);

    // The second frame differs in red and green, so an exact match shows that only the first frame
    // was decoded.
    fg::PageImage first = opaque(kSample), second = first;
    for (std::size_t i = 0; i < second.rgba.size(); i += 4) second.rgba[i] = second.rgba[i + 1] = 77;
    auto webp = fg::decode_image(fgtest::encode_webp_animation({first, second}));
    ASSERT_TRUE(webp) << webp.error();
    EXPECT_EQ(*webp, first);
}

TEST(DecodeImage, JpegWarningsStillGiveThePicture) {
    // Stray bytes before a marker only draw a warning from libjpeg (common
    // in scanned pages, which must still show); a cut file does not.
    const fg::PageImage page = fgtest::gradient(16, 16);
    Bytes b = fgtest::encode_jpeg(page, 100);
    const std::uint8_t marker[] = {0xFF, 0xDA};
    // 0xFF 0xDA is the JPEG start-of-scan marker, and three junk bytes are inserted just before
    // it.
    auto sos = std::search(b.begin(), b.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(sos, b.end());
    b.insert(sos, {0x12, 0x34, 0x56});
    auto img = fg::decode_image(b);
    ASSERT_TRUE(img) << img.error();
    EXPECT_LE(max_difference(*img, page), 6);
}

TEST(DecodeImage, UnrecognisedDataIsNotDecoded) {
    // Headerless TGA data, like plain text and empty input, must get the fixed "could not be
    // determined" message.
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 10, 20, 30};  // 1 x 1 TGA
    for (const Bytes& b : {tga, fgtest::text_bytes("hello, not an image"), Bytes{}}) {
        auto img = fg::decode_image(b);
        ASSERT_FALSE(img);
        EXPECT_EQ(img.error(), "the image format could not be determined");
    }
}

TEST(DecodeImage, HugeDeclaredSizesAreRefusedBeforeAllocating) {
    // Headers that claim 2^30 pixels or more with no pixel data behind them.
    Bytes png = fgtest::encode_png_raw(1, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, {0});
    // A PNG stores its width and height big-endian at bytes 16 to 23, inside the IHDR chunk; 32768
    // x 32768 is exactly 2^30 pixels.
    png[16] = 0, png[17] = 0, png[18] = 0x80, png[19] = 0;  // width 32768
    png[20] = 0, png[21] = 0, png[22] = 0x80, png[23] = 0;  // height 32768
    // (the header checksum no longer matches: fix it so only the size is at fault)
    auto crc = fgtest::rar::crc32(png.data() + 12, 17);
    // The CRC covers the chunk type and the 13 data bytes (17 bytes from offset 12) and is stored
    // big-endian at bytes 29 to 32.
    png[29] = std::uint8_t(crc >> 24), png[30] = std::uint8_t(crc >> 16), png[31] = std::uint8_t(crc >> 8),
    png[32] = std::uint8_t(crc);
    Bytes ff = {'f', 'a', 'r', 'b', 'f', 'e', 'l', 'd'};
    // Farbfeld's width and height are 32-bit big-endian, and 65536 each gives 2^32 pixels.
    put_be(ff, 65536, 4);
    put_be(ff, 65536, 4);
    Bytes pam = fgtest::text_bytes("P7 WIDTH 100000 HEIGHT 100000 DEPTH 3 MAXVAL 255 ENDHDR\n");
    for (const Bytes& b : {png, ff}) {
        auto img = fg::decode_image(b);
        ASSERT_FALSE(img);
        EXPECT_NE(img.error().find("larger than the limit"), std::string::npos) << img.error();
    }
    // The PAM case only has to fail; its message is not pinned.
    EXPECT_FALSE(fg::decode_image(pam));
    // Below the limit, but far more pixels than the compressed data can hold.
    png[18] = 0x10, png[22] = 0x10;  // 4096 x 4096
    crc = fgtest::rar::crc32(png.data() + 12, 17);
    png[29] = std::uint8_t(crc >> 24), png[30] = std::uint8_t(crc >> 16), png[31] = std::uint8_t(crc >> 8),
    png[32] = std::uint8_t(crc);
    // 4096 x 4096 is 2^24 pixels, under the limit, so the failure must come from the short
    // compressed data instead.
    EXPECT_EQ(fg::decode_image(png).error(), "PNG: image data is too short for the declared size");
    // A tall strip below the limit is fine: the limit counts pixels, not sides.
    Bytes strip = fgtest::encode_png_raw(1, 40000, SPNG_COLOR_TYPE_GRAYSCALE, 8, std::vector<std::uint8_t>(40000, 9));
    // 40000 pixels in total is far under the limit, though one side is large.
    auto tall = fg::decode_image(strip);
    ASSERT_TRUE(tall) << tall.error();
    EXPECT_EQ(tall->height, 40000u);
}

TEST(LoadPageImage, FormatComesFromTheContentNotTheName) {
    auto dir = fgtest::temp_dir("pages");
    auto png_as_jpg = write(dir / "page.jpg", fgtest::encode_png(kSample));
    // A PNG saved under a .jpg name still decodes, because the content decides the format.
    auto img = fg::load_page_image(fg::FileLocation{png_as_jpg});
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(*img, kSample);
    auto text_as_png = write(dir / "page.png", fgtest::text_bytes("not an image at all"));
    EXPECT_EQ(fg::load_page_image(fg::FileLocation{text_as_png}).error(), "the image format could not be determined");
    auto gone = fg::load_page_image(fg::FileLocation{dir / "gone.png"});
    ASSERT_FALSE(gone);
    // The message for a missing file includes the system's error text.
    EXPECT_NE(gone.error().find("No such file or directory"), std::string::npos) << gone.error();
}

TEST(LoadPageImage, ArchiveMembersAndPdfPages) {
    auto dir = fgtest::temp_dir("pages");
    auto png = fgtest::encode_png(kSample);
    std::string png_text(png.begin(), png.end());

    fgtest::zip::write_zip(dir / "a.cbz", {{"ch/01.png", png_text}});
    auto zip = fg::load_page_image(fg::PageEntry{fg::ZipEntryLocation{dir / "a.cbz", "ch/01.png"}, 0});
    ASSERT_TRUE(zip) << zip.error();
    EXPECT_EQ(*zip, kSample);

    fgtest::rar::save(dir / "a.cbr", fgtest::rar::write_rar5({{"d", "", fgtest::rar::Kind::Directory}, {"d/1.png", png_text}}));
    // The same member name with the number 2 instead of 1 is not found, so the number has to match
    // as well as the name.
    auto rar = fg::load_page_image(fg::RarEntryLocation{dir / "a.cbr", "d/1.png", 1});
    ASSERT_TRUE(rar) << rar.error();
    EXPECT_EQ(*rar, kSample);
    EXPECT_EQ(fg::load_page_image(fg::RarEntryLocation{dir / "a.cbr", "d/1.png", 2}).error(), "RAR entry not found");

    // A 612 x 792 page renders 2000 pixels wide, with the height keeping the page's proportion:
    // 792 / 612 * 2000 = 2588.2, giving 2588.
    auto pdf = fgtest::write_pdf(dir / "b.pdf", {{612, 792, {}}});
    auto page = fg::load_page_image(fg::PdfPageLocation{pdf, 0});
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->width, 2000u);
    EXPECT_EQ(page->height, 2588u);
}

}  // namespace
