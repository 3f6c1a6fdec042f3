#pragma once
// The information dialog's target and its rows.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fg {

struct InfoTarget {
    struct Manga {
        std::string id;
        bool operator==(const Manga&) const = default;
    };
    struct Page {
        std::uint64_t page = 0;  // index into the open reader's page list
        bool operator==(const Page&) const = default;
    };
    struct Chapter {
        std::string id;
        std::uint64_t chapter = 0;
        bool operator==(const Chapter&) const = default;
    };
    using Kind = std::variant<Manga, Page, Chapter>;

    Kind kind;

    bool operator==(const InfoTarget&) const = default;
};

struct InfoRows {
    std::string title;
    std::vector<std::pair<std::string, std::string>> rows;  // (label, value), in display order

    bool operator==(const InfoRows&) const = default;
};

}  // namespace fg
