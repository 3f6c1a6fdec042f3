#pragma once
// A decoded page: 8-bit RGBA, rows top to bottom, each row exactly width * 4 bytes.

#include <cstdint>
#include <vector>

namespace fg {

struct PageImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, R G B A per pixel

    bool operator==(const PageImage&) const = default;
};

}  // namespace fg
