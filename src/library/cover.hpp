#pragma once
// Cover thumbnails and accent colours, made in memory for the library cards.

#include <cstdint>
#include <expected>
#include <string>

#include "library/manga.hpp"
#include "manga/decode.hpp"
#include "manga/page.hpp"
#include "manga/page_image.hpp"
#include "support/rgb.hpp"

namespace fg {

struct Cover {
    PageImage thumbnail;  // RGBA; the app wraps it in a ui::ImageHandle
    Rgb accent;
};

inline constexpr Rgb kNoPixelAccent{60, 60, 66};
inline constexpr std::uint32_t kCoverWidth = 300, kCoverHeight = 400;

// The cover file when set, else the first page of the first chapter that
// lists any, else the first page of the source's own listing ("no pages").
std::expected<Cover, std::string> first_page_cover(const Manga& manga);

// A PDF page rendered 300 wide; any other page decoded and fitted into 300 x 400.
std::expected<Cover, std::string> make_cover_thumbnail(const PageEntry& page);

// The dominant saturated colour (4-bit buckets, at least 12 pixels), else the
// mean of all pixels; (60, 60, 66) without pixels.
Rgb accent_color(const PageImage& image);

// w x h fitted into 300 x 400 keeping the aspect ratio, each side at least 1.
ImageSize cover_fit(ImageSize source);

// Area-averaging resample (box filter; blends neighbours where enlarging).
PageImage resize_area(const PageImage& source, std::uint32_t width, std::uint32_t height);

}  // namespace fg
