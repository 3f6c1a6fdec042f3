#pragma once
// Everything the open reader holds. The operations on it live beside it.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "manga/page.hpp"
#include "ocr/results.hpp"
#include "reader/prefs.hpp"
#include "support/animation.hpp"
#include "ui/geometry.hpp"
#include "ui/image.hpp"
#include "ui/text_editor_content.hpp"

namespace fg {

// The inline editor of one recognised box.
struct BoxEditor {
    ui::TextEditorContent content;
    std::uint64_t page = 0;
    std::uint64_t box_index = 0;
};

// The editor of all recognised text of the chapter as JSON.
struct JsonEditor {
    std::optional<std::string> error;  // message of the last failed Apply
    std::uint64_t pages_with_text = 0;  // non-empty box lists when it opened
    std::uint64_t page_count = 0;       // the reader's page count when it opened
    ui::TextEditorContent content;
};

// Where the vertical strip is: a page and how far down it the viewport's top lies.
struct ScrollAnchor {
    std::uint64_t page = 0;
    float fraction = 0.0f;  // 0..1 of the page's displayed height

    bool operator==(const ScrollAnchor&) const = default;
};

// Drag panning of the page area.
struct DragState {
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Pressed {
        bool operator==(const Pressed&) const = default;
    };
    struct Dragging {
        ui::Point last;  // the last pointer position
        bool operator==(const Dragging&) const = default;
    };
    using Kind = std::variant<Idle, Pressed, Dragging>;

    Kind kind;

    bool is_idle() const { return std::holds_alternative<Idle>(kind); }
    bool operator==(const DragState&) const = default;
};

struct ReaderState {
    std::string manga_id;
    std::optional<std::uint64_t> chapter;        // none for a manga without chapters
    std::optional<std::uint64_t> chapter_count;  // present whenever the manga has chapters
    std::string title;
    std::optional<std::string> subtitle;
    std::vector<PageEntry> pages;
    std::uint64_t page_count = 0;
    std::uint64_t current_page = 0;  // in DoublePage the first page of the spread
    FitMode fit_mode = FitMode::FitHeight;
    ReadingMode reading_mode = ReadingMode::SinglePage;
    Direction direction = Direction::LeftToRight;
    Spacing spacing = Spacing::WithSpace;
    float zoom = 1.0f;
    bool toolbar_visible = true;
    bool ocr_overlay = false;
    std::unordered_map<std::uint64_t, ui::ImageHandle> decoded;
    OcrResults ocr_results;
    std::deque<std::uint64_t> ocr_queue;  // front first
    std::optional<std::uint64_t> ocr_in_flight;
    std::optional<BoxEditor> box_editor;
    std::optional<JsonEditor> json_editor;
    std::optional<ScrollAnchor> scroll_anchor;
    std::optional<ui::Size> viewport;  // last reported vertical-scroll viewport
    DragState drag;
    AnimationMap<std::uint64_t> page_fades{animation_factory_180ms, false};
};

}  // namespace fg
