#pragma once
// The embedded logo: the window icon and the library screen's mark.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "manga/page_image.hpp"
#include "ui/image.hpp"

namespace fg {

// The PNG bytes of assets/logo.png, compiled into the program.
std::span<const std::uint8_t> logo_png();

// The logo decoded to RGBA, or the decoder's error.
std::expected<PageImage, std::string> decode_logo();

// Decoded once on first use and shared; an empty handle if it cannot be decoded.
const ui::ImageHandle& logo_image();

}  // namespace fg
