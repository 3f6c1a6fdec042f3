/*
 * Records what a context menu was opened on, as one of six kinds in a variant. Each kind carries
 * only the ids or indices its menu actions need. Defaulted equality compares whole menus by kind
 * and payload.
 */
#pragma once
// What the open context menu belongs to.

#include <cstdint>
#include <string>
#include <variant>

namespace fg {

struct ContextMenu {
    struct Library {
        bool operator==(const Library&) const = default;
    };
    struct Manga {
        std::string id;
        bool operator==(const Manga&) const = default;
    };
    struct Page {
        std::uint64_t page = 0;
        std::uint64_t hidden_count = 0;  // hidden boxes on that page
        bool operator==(const Page&) const = default;
    };
    struct Chapter {
        std::string id;
        std::uint64_t chapter = 0;
        bool operator==(const Chapter&) const = default;
    };
    struct OcrToggle {
        bool operator==(const OcrToggle&) const = default;
    };
    struct Bubble {
        std::uint64_t page = 0;
        std::uint64_t box_index = 0;
        bool operator==(const Bubble&) const = default;
    };
    using Kind = std::variant<Library, Manga, Page, Chapter, OcrToggle, Bubble>;

    // Exactly one kind is held at a time. A default-constructed menu holds Library, the variant's
    // first alternative.
    Kind kind;

    bool operator==(const ContextMenu&) const = default;
};

}  // namespace fg
