#pragma once
// The largest image this program decodes or renders, as a pixel count (not a
// side length: tall strips are legitimate pages). Checked before allocating.

#include <cstdint>
#include <expected>
#include <string>

namespace fg {

inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 28;

inline std::expected<void, std::string> check_pixel_count(std::uint64_t width, std::uint64_t height) {
    if (width != 0 && height > kMaxImagePixels / width)
        return std::unexpected("image of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is larger than the limit of " + std::to_string(kMaxImagePixels) + " pixels");
    return {};
}

}  // namespace fg
