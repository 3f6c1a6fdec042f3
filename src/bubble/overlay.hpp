#pragma once
// Recognised text drawn back over a page: one filled bubble per visible box, its text
// fitted to the bubble's outline, answering presses on it. Messages come from the
// caller's factories, so this module knows nothing of the application's message set.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "bubble/bubble_layout.hpp"
#include "ocr/results.hpp"
#include "reader/reader_state.hpp"
#include "ui/element.hpp"
#include "ui/image.hpp"

namespace fg {

// What the overlay shows over one page. Views only: the spans point into the reader state.
struct PageOverlay {
    std::span<const OcrBox> boxes;      // the page's boxes in stored order
    const BoxEditor* editor = nullptr;  // the inline editor when it edits a box of this page
    bool show_numbers = false;          // while the JSON editor is open
};

// Where and how the inline editor goes over an edited bubble.
struct BubbleEditorFrame {
    const BoxEditor* editor = nullptr;
    float width = 0;      // over the bubble's widest rows
    float height = 0;
    float font_size = 0;  // the editor's text size: the fitted size, at least 10
    ui::Color text_color;
};

struct BubbleMessages {
    std::function<ui::Message(std::uint64_t page)> open_page_menu;
    std::function<ui::Message(std::uint64_t page, std::uint64_t box)> edit_bubble;
    std::function<ui::Message(std::uint64_t page, std::uint64_t box)> open_bubble_menu;
    // Builds the inline editor; without it an edited bubble only loses its text.
    std::function<ui::Element(const BubbleEditorFrame&)> inline_editor;
};

// The page image (with its right-press menu) and, above it, one layer per visible box.
ui::Element page_with_bubbles(const ui::ImageHandle& image, std::uint64_t page,
                              const std::optional<PageOverlay>& overlay, float shown_width, float shown_height,
                              float opacity, const BubbleMessages& messages);

// The colour a box's bubble is filled with, and the text colour that reads on it.
ui::Color bubble_background(const OcrBox& box);
ui::Color bubble_text_color(const OcrBox& box, ui::Color background);

// The 32-band rounded outline and padded rectangle of a box found without a bubble.
std::vector<BubbleBand> default_bubble_bands();
ui::Rect default_bubble_rect(const OcrBox& box);

// One bubble: its shape filled, its lines, the number badge; presses inside the outline.
class BubbleOverlay : public ui::Widget {
public:
    bool show_numbers = false;
    std::uint32_t number = 0;
    ui::Message on_press;
    ui::Message on_right_press;
    std::vector<BubbleBand> bands;
    ui::Rect rect;  // shown pixels
    ui::Color background = ui::Color::white;
    ui::Color text_color = ui::Color::black;
    std::optional<std::vector<BubbleLine>> lines;
    float font_size = kBubbleMinFontSize;
    bool editing = false;

    ui::Length width() const override;
    ui::Length height() const override;
    std::any make_state() const override;
    void diff(ui::Tree& tree) const override { tree.children.clear(); }
    ui::Node layout(ui::Tree&, ui::LayoutContext&, const ui::Limits&) const override;
    void draw(const ui::Tree&, ui::Renderer&, const ui::Inherited&, ui::Layout, const ui::Cursor&,
              const ui::Rect&) const override;
    ui::Status on_event(ui::Tree&, const ui::Event&, ui::Layout, const ui::Cursor&, ui::Shell&,
                        const ui::Rect&) const override;
    ui::Interaction mouse_interaction(const ui::Tree&, ui::Layout, const ui::Cursor&,
                                      const ui::Rect&) const override;
    void operate(ui::Tree&, ui::Layout, const ui::Operation&) const override {}

    // Whether a window point lies inside the outline, for a widget laid out at `bounds`.
    bool hit(const ui::Rect& bounds, ui::Point p) const;
    // The closed outline of the drawn shape for a laid-out size, in window coordinates.
    ui::Path shape(const ui::Rect& bounds) const;
};

}  // namespace fg
