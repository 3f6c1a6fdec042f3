#pragma once

#include <cstdint>

namespace fg {

// An 8-bit sRGB colour without alpha.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

} // namespace fg
