#pragma once
// Recognised text boxes of a chapter, as held in memory and in its results file.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/rgb.hpp"

namespace fg {

// One horizontal band of a bubble: where the interior begins and ends, as
// fractions of the bubble's width.
struct BubbleBand {
    float left = 0.0f;
    float right = 0.0f;

    friend bool operator==(const BubbleBand&, const BubbleBand&) = default;
};

struct Bubble {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    std::vector<BubbleBand> spans;  // top to bottom, equal shares of h
    Rgb fill;

    friend bool operator==(const Bubble&, const Bubble&) = default;
};

struct OcrBox {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    std::string text;
    std::optional<Bubble> bubble;
    std::optional<Rgb> paper;
    std::optional<Rgb> ink;
    bool hidden = false;

    friend bool operator==(const OcrBox&, const OcrBox&) = default;
};

// Page index (0-based, in the chapter's page list) to its boxes. A page with a
// key was recognised, even when its list is empty.
using OcrResults = std::unordered_map<std::size_t, std::vector<OcrBox>>;

// Identifies one results file: the manga and its chapter (none for a manga
// read as one flat page list).
struct OcrResultsKey {
    std::string manga_id;
    std::optional<std::size_t> chapter;

    friend bool operator==(const OcrResultsKey&, const OcrResultsKey&) = default;
};

}  // namespace fg
