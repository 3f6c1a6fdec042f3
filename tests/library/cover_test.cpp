#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "common/test_env.hpp"
#include "library/cover.hpp"
#include "manga/image_test_encoders.hpp"
#include "manga/pdf_test_maker.hpp"

namespace {

using fg::PageImage;
using fg::Rgb;

PageImage solid(std::uint32_t w, std::uint32_t h, Rgb c) {
    PageImage img{w, h, {}};
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, 255});
    return img;
}

void set_pixel(PageImage& img, std::size_t i, Rgb c) {
    img.rgba[i * 4] = c.r, img.rgba[i * 4 + 1] = c.g, img.rgba[i * 4 + 2] = c.b;
}

std::filesystem::path write(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p;
}

fg::PageEntry file_page(const std::filesystem::path& p) { return fg::PageEntry{fg::FileLocation{p}, 0}; }

TEST(CoverThumbnail, FitsInto300By400) {
    auto dir = fgtest::temp_dir("cover");
    struct Case {
        std::uint32_t w, h, tw, th;
    } cases[] = {{600, 800, 300, 400}, {1000, 800, 300, 240}, {100, 100, 300, 300}, {1, 3000, 1, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto path = write(dir / "p.png", fgtest::encode_png(fgtest::gradient(c.w, c.h)));
        auto cover = fg::make_cover_thumbnail(file_page(path));
        ASSERT_TRUE(cover) << cover.error();
        EXPECT_EQ(cover->thumbnail.width, c.tw);
        EXPECT_EQ(cover->thumbnail.height, c.th);
        EXPECT_EQ(cover->thumbnail.rgba.size(), std::size_t(c.tw) * c.th * 4);
    }
}

TEST(CoverThumbnail, AreaAveragingUsesEveryCoveredPixel) {
    auto grey_row = [](std::vector<std::uint8_t> v) {
        PageImage img{std::uint32_t(v.size()), 1, {}};
        for (auto x : v) img.rgba.insert(img.rgba.end(), {x, x, x, 255});
        return img;
    };
    auto reds = [](const PageImage& img) {
        std::vector<int> r;
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) r.push_back(img.rgba[i]);
        return r;
    };
    // 3 -> 1: the mean of all three (nearest or bilinear would give 0).
    EXPECT_EQ(reds(fg::resize_area(grey_row({0, 0, 255}), 1, 1)), (std::vector<int>{85}));
    // 3 -> 2: footprints of 1.5 pixels share the middle one.
    EXPECT_EQ(reds(fg::resize_area(grey_row({0, 90, 180}), 2, 1)), (std::vector<int>{30, 150}));
    // 2 -> 4: enlarging blends neighbours by position.
    EXPECT_EQ(reds(fg::resize_area(grey_row({0, 200}), 4, 1)), (std::vector<int>{0, 50, 150, 200}));
    // Both directions at once: a 2 x 2 checker into one pixel.
    PageImage checker{2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}};
    EXPECT_EQ(reds(fg::resize_area(checker, 1, 1)), (std::vector<int>{128}));
}

TEST(CoverThumbnail, ReducedJpegStaysCloseToTheFullSizePath) {
    auto dir = fgtest::temp_dir("cover");
    PageImage page = fgtest::gradient(1400, 2000);
    // Some detail so that a wrong scale or offset shows.
    for (std::uint32_t y = 0; y < page.height; y += 50)
        for (std::uint32_t x = 0; x < page.width; ++x) set_pixel(page, std::size_t(y) * page.width + x, Rgb{0, 0, 0});
    auto bytes = fgtest::encode_jpeg(page, 92, TJSAMP_420);
    auto cover = fg::make_cover_thumbnail(file_page(write(dir / "p.jpg", bytes)));
    ASSERT_TRUE(cover) << cover.error();
    ASSERT_EQ(cover->thumbnail.width, 280u);
    ASSERT_EQ(cover->thumbnail.height, 400u);
    auto full = fg::decode_image(bytes);
    ASSERT_TRUE(full);
    PageImage reference = fg::resize_area(*full, 280, 400);
    int worst = 0;
    double sum = 0;
    for (std::size_t i = 0; i < reference.rgba.size(); ++i) {
        int d = std::abs(int(reference.rgba[i]) - int(cover->thumbnail.rgba[i]));
        worst = std::max(worst, d);
        sum += d;
    }
    EXPECT_LE(worst, 32);  // sharp one-pixel lines; smooth areas differ by 1 or 2
    EXPECT_LE(sum / reference.rgba.size(), 1.5);
    std::cout << "reduced vs full-size thumbnail: max " << worst << ", mean " << sum / reference.rgba.size() << "\n";
}

TEST(AccentColor, BucketsAndThresholds) {
    const Rgb grey{128, 128, 128};
    EXPECT_EQ(fg::accent_color(solid(300, 400, Rgb{255, 0, 0})), (Rgb{255, 0, 0}));
    EXPECT_EQ(fg::accent_color(solid(300, 400, Rgb{255, 255, 255})), (Rgb{255, 255, 255}));
    EXPECT_EQ(fg::accent_color(solid(30, 40, Rgb{0, 0, 0})), (Rgb{0, 0, 0}));
    EXPECT_EQ(fg::accent_color(PageImage{}), (Rgb{60, 60, 66}));
    EXPECT_EQ(fg::accent_color(PageImage{4, 4, std::vector<std::uint8_t>(10)}), (Rgb{60, 60, 66}));  // short buffer

    // n saturated pixels of one bucket among 100 grey ones: 11 fall back to the
    // mean of all pixels, 12 win with their bucket's mean (rounded down).
    struct Case {
        Rgb colour;
        int count;
        bool bucket_wins;
    } cases[] = {
        {{200, 100, 50}, 11, false}, {{200, 100, 50}, 12, true},
        {{100, 73, 73}, 12, false},  // max - min = 27: grey
        {{101, 73, 73}, 12, true},   // 28: saturated
        {{39, 0, 0}, 12, false},     // max 39: dark
        {{40, 0, 0}, 12, true},      // max 40 counts
        {{255, 255, 226}, 12, false},  // min 226: light
        {{255, 255, 225}, 12, true},   // min 225 counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour.r) + "," + std::to_string(c.colour.g) + "," +
                     std::to_string(c.colour.b) + " x" + std::to_string(c.count));
        PageImage img = solid(10, 10, grey);
        for (int i = 0; i < c.count; ++i) set_pixel(img, std::size_t(i), c.colour);
        auto mean = [&](int v) { return std::uint8_t((v * c.count + 128 * (100 - c.count)) / 100); };
        Rgb expected = c.bucket_wins ? c.colour : Rgb{mean(c.colour.r), mean(c.colour.g), mean(c.colour.b)};
        EXPECT_EQ(fg::accent_color(img), expected);
    }

    // (200,100,50) and (207,111,63) share a bucket; the accent is their mean.
    PageImage mixed = solid(10, 10, grey);
    for (int i = 0; i < 12; ++i) set_pixel(mixed, std::size_t(i), i % 2 ? Rgb{207, 111, 63} : Rgb{200, 100, 50});
    EXPECT_EQ(fg::accent_color(mixed), (Rgb{203, 105, 56}));
    // (208,100,50) lies in the next bucket: 6 + 6 is not enough for either,
    // so the mean of all 100 pixels is taken.
    for (int i = 0; i < 12; ++i) set_pixel(mixed, std::size_t(i), i % 2 ? Rgb{208, 100, 50} : Rgb{200, 100, 50});
    EXPECT_EQ(fg::accent_color(mixed), (Rgb{137, 124, 118}));
}

TEST(CoverThumbnail, PdfPageIsRendered300Wide) {
    auto dir = fgtest::temp_dir("cover");
    auto pdf = fgtest::write_pdf(dir / "b.pdf", {{612, 792, {{0, 0, 612, 792, 0, 0.5, 1}}}});
    auto cover = fg::make_cover_thumbnail(fg::PageEntry{fg::PdfPageLocation{pdf, 0}, 0});
    ASSERT_TRUE(cover) << cover.error();
    EXPECT_EQ(cover->thumbnail.width, 300u);
    EXPECT_EQ(cover->thumbnail.height, 388u);
    EXPECT_EQ(cover->accent.r, 0);
    EXPECT_NEAR(cover->accent.g, 128, 2);
    EXPECT_EQ(cover->accent.b, 255);
}

TEST(FirstPageCover, ChoosesThePageAndReportsFailures) {
    auto dir = fgtest::temp_dir("manga");
    std::filesystem::create_directories(dir / "sub");
    write(dir / "sub" / "01.png", fgtest::encode_png(solid(6, 8, Rgb{0, 0, 255})));
    std::ofstream(dir / "broken.cbz") << "not an archive";

    fg::Manga manga;
    manga.source = fg::MangaSource::folder(dir);
    manga.chapters = std::vector<fg::Chapter>{{"broken", {}, 0, dir / "broken.cbz", std::nullopt}};
    // The only chapter cannot be listed: the folder's own listing gives the page.
    auto cover = fg::first_page_cover(manga);
    ASSERT_TRUE(cover) << cover.error();
    EXPECT_EQ(cover->accent, (Rgb{0, 0, 255}));
    EXPECT_EQ(cover->thumbnail.width, 300u);

    // A cover file takes precedence; when it is gone the job fails, no fallback.
    write(dir / "cover.png", fgtest::encode_png(solid(3, 4, Rgb{255, 0, 0})));
    manga.cover_path = dir / "cover.png";
    EXPECT_EQ(fg::first_page_cover(manga)->accent, (Rgb{255, 0, 0}));
    std::filesystem::remove(dir / "cover.png");
    auto gone = fg::first_page_cover(manga);
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.error().find("No such file or directory"), std::string::npos) << gone.error();

    // A page that does not decode fails with the decoder's text.
    std::ofstream(dir / "sub" / "01.png") << "text, not pixels";
    manga.cover_path.reset();
    EXPECT_EQ(fg::first_page_cover(manga).error(), "the image format could not be determined");

    auto empty = fgtest::temp_dir("empty");
    fg::Manga none;
    none.source = fg::MangaSource::folder(empty);
    EXPECT_EQ(fg::first_page_cover(none).error(), "no pages");
}

}  // namespace
