/*
 * Builds the page view with recognised text drawn back over it. page_with_bubbles stacks the page
 * image under one layer per visible box, and each layer holds a BubbleOverlay widget scaled from
 * page pixels to shown pixels and placed by padding. A bubble's outline comes from its bands,
 * which give each row's left and right edges as fractions of the width; they are either detected
 * or the default rounded 32-row shape. The text is fitted with fit_bubble_text. While a box is
 * edited, its lines are dropped and the caller's inline editor is stacked over the outline's
 * central rows. The only state the widget keeps in its tree is a hovered flag: mouse events set
 * it, and draw and mouse_interaction read it.
 */
#include "bubble/overlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/layout.hpp"
#include "ui/widgets.hpp"

namespace fg {
namespace {

constexpr ui::Color kPrimary = ui::Color::from_hex("#E09EBB");
constexpr ui::Color kBadgeDigits = ui::Color::from_hex("#0A0A0A");
constexpr ui::Color kDarkText{0.06f, 0.06f, 0.07f, 1.0f};
constexpr ui::Color kLightText{0.97f, 0.97f, 0.97f, 1.0f};
// Radius of the number badge in shown pixels. draw also uses it to place the badge below the top
// edge.
constexpr float kBadgeRadius = 9.0f;

// Per-widget tree state created by make_state. on_event writes hovered and requests a redraw only
// when it changes.
struct OverlayState {
    bool hovered = false;
};

ui::Color from_rgb(Rgb c) { return ui::Color::rgb8(c.r, c.g, c.b); }

// Weighted brightness using the 0.299/0.587/0.114 channel weights. With channels in 0..1, white
// gives 1 and black gives 0.
double luma(ui::Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Left and right limits of bands first..end-1, NaN edges ignored.
BubbleBand band_limits(std::span<const BubbleBand> bands, std::size_t first, std::size_t end) {
    // Starts from the full width 0..1 and narrows it to the tightest edges over the range, so the
    // result is the intersection of those rows. An empty range returns 0..1.
    BubbleBand l{0.0f, 1.0f};
    // Indices past the end of bands are skipped, so end may exceed bands.size().
    for (std::size_t j = first; j < end && j < bands.size(); ++j) {
        if (bands[j].left > l.left) l.left = bands[j].left;
        if (bands[j].right < l.right) l.right = bands[j].right;
    }
    return l;
}

// Maps a fractional row position to a row index clamped to 0..n-1. Negative values and NaN give 0,
// because the negated comparison also catches NaN. n must be at least 1, or n - 1 wraps. E.g. r =
// 3.7 with n = 32 gives 3, and r = 40 gives 31.
std::size_t floor_index(float r, std::size_t n) {
    double f = std::floor(r);
    if (!(f > 0)) return 0;
    return f >= double(n - 1) ? n - 1 : std::size_t(f);
}

// Exclusive end row for position r, clamped to 0..n and pushed to first + 1 when it would not pass
// first, so every range holds at least one row. E.g. r = 3.7 gives 4, and r = 3.0 with first = 3
// also gives 4.
std::size_t ceil_end(float r, std::size_t n, std::size_t first) {
    double c = std::ceil(r);
    std::size_t end = !(c > 0) ? 0 : (c >= double(n) ? n : std::size_t(c));
    return end <= first ? first + 1 : end;
}

// The rows an open editor covers: those at least 80 % as wide as the widest band.
struct Central {
    // f_lo and f_hi are fractions of the height, left and right fractions of the width. The
    // defaults cover the whole rectangle.
    float f_lo = 0, f_hi = 1, left = 0, right = 1;
};

// Finds the widest band (the later one on a tie, since >= replaces k). It then grows a contiguous
// run of rows around it while each neighbour is at least 80 % of that width. E.g. with 32 rows and
// rows 10..21 wide enough, f_lo = 10/32 and f_hi = 22/32.
Central central_region(std::span<const BubbleBand> bands) {
    const std::size_t n = bands.size();
    if (n == 0) return {};
    auto width = [&](std::size_t j) { return bands[j].right - bands[j].left; };
    std::size_t k = 0;
    for (std::size_t j = 1; j < n; ++j)
        if (width(j) >= width(k)) k = j;
    float threshold = 0.8f * width(k);
    std::size_t lo = k, hi = k + 1;
    while (lo > 0 && width(lo - 1) >= threshold) --lo;
    while (hi < n && width(hi) >= threshold) ++hi;
    Central c;
    c.f_lo = float(lo) / float(n);
    c.f_hi = float(hi) / float(n);
    // The fractions are mapped back to rows with the same floor_index/ceil_end pair that hit uses.
    // The left and right edges are the narrowest common span of those rows, so the editor stays
    // inside every covered row.
    std::size_t first = floor_index(c.f_lo * float(n), n);
    BubbleBand lim = band_limits(bands, first, ceil_end(c.f_hi * float(n), n, first));
    c.left = lim.left;
    c.right = lim.right;
    return c;
}

ui::Point mid(ui::Point a, ui::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Measures the run unwrapped at unlimited width, then offsets its box by half its size so the
// text's centre lands on centre.
void draw_centred_text(ui::Renderer& r, const std::string& s, ui::Font font, float size, ui::Point centre,
                       ui::Color color) {
    ui::TextRun run;
    run.text = s;
    run.font = font;
    run.size = size;
    run.line_height = kBubbleLineHeight;
    run.wrapping = ui::Wrapping::None;
    ui::Size m = r.text_engine().measure(run, ui::kInfinity);
    r.text(run, {centre.x - m.width / 2, centre.y - m.height / 2, m.width, m.height}, color);
}

// One box's layer: a widget sized to the bubble rectangle in shown pixels, inside a container as
// large as the shown page and padded by the rectangle's top-left. This way every stacked layer
// shares the page's origin.
ui::Element bubble_layer(const OcrBox& box, std::size_t index, std::uint64_t page, const PageOverlay& overlay,
                         float scale, float shown_width, float shown_height, const BubbleMessages& messages) {
    const bool editing = overlay.editor && overlay.editor->box_index == index;
    ui::Rect page_rect;
    std::vector<BubbleBand> bands;
    // A detected bubble supplies the rectangle and bands. Otherwise the box is padded by
    // default_bubble_rect and given the default rounded bands.
    if (box.bubble) {
        page_rect = {box.bubble->x, box.bubble->y, box.bubble->w, box.bubble->h};
        bands = box.bubble->spans;
    } else {
        page_rect = default_bubble_rect(box);
        bands = default_bubble_bands();
    }
    BubbleOverlay o;
    o.show_numbers = overlay.show_numbers;
    // Badge numbers are 1-based positions in stored order. Hidden boxes still count, because index
    // runs over all boxes.
    o.number = std::uint32_t(index + 1);
    // Each factory is optional. A missing one leaves the message empty, and on_event then
    // publishes nothing for that button.
    if (messages.edit_bubble) o.on_press = messages.edit_bubble(page, index);
    if (messages.open_bubble_menu) o.on_right_press = messages.open_bubble_menu(page, index);
    // Page pixels times scale give shown pixels.
    o.rect = {page_rect.x * scale, page_rect.y * scale, page_rect.width * scale, page_rect.height * scale};
    o.background = bubble_background(box);
    o.text_color = bubble_text_color(box, o.background);
    const ui::Color text_color = o.text_color;
    const float w = o.rect.width, h = o.rect.height;
    // The text is fitted even while editing, because the editor's font size is derived from the
    // fitted size.
    FittedText fitted = fit_bubble_text(box.text, box.w, box.h, scale, w, h, bands);
    o.font_size = fitted.font_size;
    // An edited bubble keeps its fill and outline, but lines stays empty so draw shows no text
    // under the editor.
    if (!editing) o.lines = std::move(fitted.lines);
    o.editing = editing;
    const Central c = central_region(bands);
    o.bands = std::move(bands);
    // rect, w and h are copied before o is moved into the layer.
    const ui::Rect rect = o.rect;

    ui::Element layer = std::move(o);
    if (editing && messages.inline_editor) {
        // The editor spans the central rows' common width and height, with a font of at least 10.
        BubbleEditorFrame frame{overlay.editor, ui::sanitize_extent(w * (c.right - c.left)),
                                ui::sanitize_extent(h * (c.f_hi - c.f_lo)), std::max(fitted.font_size, 10.0f),
                                text_color};
        // Top padding by the central rows' start and left padding by their left edge place the
        // editor over those rows, relative to the bubble's own layer.
        ui::Element editor = ui::container(messages.inline_editor(frame))
                                 .padding(ui::Padding(ui::sanitize_extent(h * c.f_lo), 0, 0,
                                                      ui::sanitize_extent(w * c.left)));
        layer = ui::stack({std::move(layer), std::move(editor)});
    }
    // A negative rectangle origin is clamped to 0 here.
    return ui::container(std::move(layer))
        .padding(ui::Padding(std::max(rect.y, 0.0f), 0, 0, std::max(rect.x, 0.0f)))
        .width(shown_width)
        .height(shown_height);
}

}  // namespace

// Order of choice: the detected bubble's fill, then the box's paper colour, then white.
ui::Color bubble_background(const OcrBox& box) {
    if (box.bubble) return from_rgb(box.bubble->fill);
    if (box.paper) return from_rgb(*box.paper);
    return ui::Color::white;
}

// Keeps the recognised ink colour only when its brightness differs from the background's by at
// least 0.25. Otherwise it uses dark text on backgrounds brighter than 0.5 and light text on the
// rest. E.g. ink of luma 0.2 on white (1.0) differs by 0.8 and is kept.
ui::Color bubble_text_color(const OcrBox& box, ui::Color background) {
    const double bg = luma(background);
    // The small slack keeps a difference of exactly 0.25 from losing to rounding.
    if (box.ink && std::abs(luma(from_rgb(*box.ink)) - bg) >= 0.25 - 1e-6) return from_rgb(*box.ink);
    return bg > 0.5 ? kDarkText : kLightText;
}

// Samples the curve |t|^4 + e^4 = 1 at the centres of 32 rows, with t from -31/32 to 31/32. Each
// band is centred with width e. E.g. row 0 has t = -0.96875, so e ≈ 0.588 and the band spans about
// 0.206..0.794; rows near the middle are nearly full width.
std::vector<BubbleBand> default_bubble_bands() {
    std::vector<BubbleBand> bands;
    bands.reserve(32);
    for (int j = 0; j < 32; ++j) {
        float t = (float(j) + 0.5f) / 16.0f - 1.0f;
        // The clamp at 0 keeps pow from receiving a negative base.
        float e = std::pow(std::max(1.0f - std::pow(std::abs(t), 4.0f), 0.0f), 0.25f);
        bands.push_back({0.5f - e / 2, 0.5f + e / 2});
    }
    return bands;
}

ui::Rect default_bubble_rect(const OcrBox& box) {
    // Pads each side by 18 % of the box's shorter side. The origin is clamped to 0 but the size
    // still grows by 2m. E.g. a 100x50 box at (10,10) gives m = 9 and the rectangle (1,1,118,68).
    float m = 0.18f * std::min(box.w, box.h);
    return {std::max(box.x - m, 0.0f), std::max(box.y - m, 0.0f), box.w + 2 * m, box.h + 2 * m};
}

ui::Element page_with_bubbles(const ui::ImageHandle& image, std::uint64_t page,
                              const std::optional<PageOverlay>& overlay, float shown_width, float shown_height,
                              float opacity, const BubbleMessages& messages) {
    // The base image always fills the shown size. With no overlay it is returned alone, keeping
    // only its right-press menu.
    ui::MouseArea base = ui::mouse_area(ui::image(image)
                                            .width(shown_width)
                                            .height(shown_height)
                                            .content_fit(ui::ContentFit::Fill)
                                            .opacity(opacity));
    if (messages.open_page_menu) base.on_right_press(messages.open_page_menu(page));
    if (!overlay) return base;

    // An empty image is treated as 1000 pixels wide, and any width is at least 1, so scale never
    // divides by zero.
    const float pixel_width = image.empty() ? 1000.0f : std::max(float(image.width()), 1.0f);
    const float scale = shown_width / pixel_width;
    std::vector<ui::Element> layers;
    layers.reserve(overlay->boxes.size() + 1);
    layers.emplace_back(std::move(base));
    for (std::size_t i = 0; i < overlay->boxes.size(); ++i) {
        const OcrBox& box = overlay->boxes[i];
        // Hidden boxes get no layer but keep their index for the numbering.
        if (box.hidden) continue;
        layers.push_back(bubble_layer(box, i, page, *overlay, scale, shown_width, shown_height, messages));
    }
    return ui::stack(std::move(layers));
}

// ---- BubbleOverlay ------------------------------------------------------------------

ui::Length BubbleOverlay::width() const { return ui::Length(ui::sanitize_extent(rect.width)); }
// Both dimensions are fixed at the bubble rectangle's shown size.
ui::Length BubbleOverlay::height() const { return ui::Length(ui::sanitize_extent(rect.height)); }

std::any BubbleOverlay::make_state() const { return OverlayState{}; }

ui::Node BubbleOverlay::layout(ui::Tree&, ui::LayoutContext&, const ui::Limits& limits) const {
    const ui::Length w = width(), h = height();
    // Resolves the fixed size within the parent's limits.
    return ui::Node(limits.width(w).height(h).resolve(w, h, {w.fixed, h.fixed}));
}

// Rejects points outside the bounds or the rectangle. It then finds the rows at the point's height
// and tests x against those rows' intersected edges; with no bands the full width counts. E.g. ly
// = 0.5h with 32 bands gives r = 16, and ceil_end bumps the end to 17, so only row 16 is tested.
bool BubbleOverlay::hit(const ui::Rect& bounds, ui::Point p) const {
    if (!bounds.contains(p)) return false;
    const float lx = p.x - bounds.x, ly = p.y - bounds.y;
    const float w = rect.width, h = rect.height;
    // Points beyond the rectangle's size count as outside even when the laid-out bounds are
    // larger.
    if (!(lx >= 0 && lx <= w && ly >= 0 && ly <= h)) return false;
    BubbleBand lim{0.0f, 1.0f};
    if (const std::size_t n = bands.size(); n > 0) {
        const float r = ly / h * float(n);
        const std::size_t first = floor_index(r, n);
        lim = band_limits(bands, first, ceil_end(r, n, first));
    }
    return w * lim.left <= lx && lx <= w * lim.right;
}

// Keeps rows of positive width and builds a polygon. It starts at the top kept row's midpoint on
// its top edge, runs down the left edges at row centres to the bottom row's midpoint on its bottom
// edge, then goes back up the right edges. Each vertex becomes the control point of a quadratic
// curve between the midpoints of its edges, which rounds every corner. With no usable row the
// plain rectangle is used.
ui::Path BubbleOverlay::shape(const ui::Rect& b) const {
    ui::Path path;
    const std::size_t n = bands.size();
    std::vector<std::size_t> kept;
    for (std::size_t j = 0; j < n; ++j)
        if (bands[j].right > bands[j].left) kept.push_back(j);
    if (kept.empty()) return path.rect(b);

    const float W = b.width, H = b.height, N = float(n);
    auto at = [&](float fx, float fy) { return ui::Point{b.x + W * fx, b.y + H * fy}; };
    std::vector<ui::Point> v;
    v.reserve(kept.size() * 2 + 2);
    const BubbleBand& top = bands[kept.front()];
    v.push_back(at((top.left + top.right) / 2, float(kept.front()) / N));
    for (std::size_t j : kept) v.push_back(at(bands[j].left, (float(j) + 0.5f) / N));
    const BubbleBand& bottom = bands[kept.back()];
    v.push_back(at((bottom.left + bottom.right) / 2, float(kept.back() + 1) / N));
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) v.push_back(at(bands[*it].right, (float(*it) + 0.5f) / N));

    // Starting at the midpoint of the closing edge makes the last quad_to end exactly where the
    // path began.
    path.move_to(mid(v.back(), v.front()));
    for (std::size_t i = 0; i < v.size(); ++i) path.quad_to(v[i], mid(v[i], v[(i + 1) % v.size()]));
    return path.close();
}

// Nothing is drawn below 1 pixel in either dimension or on NaN. The order is fill, then a stroke
// when editing (stronger) or hovered, then the lines centred at their offsets, then the badge on
// top.
void BubbleOverlay::draw(const ui::Tree& tree, ui::Renderer& r, const ui::Inherited&, ui::Layout layout,
                         const ui::Cursor&, const ui::Rect&) const {
    const ui::Rect b = layout.bounds();
    if (!(b.width >= 1) || !(b.height >= 1)) return;
    const ui::Path outline = shape(b);
    r.path(outline, background, std::nullopt);
    const bool hovered = tree.state_as<OverlayState>().hovered;
    if (editing || hovered) r.path(outline, std::nullopt, ui::Stroke{kPrimary.with_alpha(editing ? 0.9f : 0.55f), 1.5f});
    if (lines)
        for (const BubbleLine& line : *lines)
            draw_centred_text(r, line.text, ui::Font{}, font_size, {b.x + line.x, b.y + line.y}, text_color);
    if (show_numbers) {
        // The badge is centred horizontally, radius + 2 below the top. For bubbles shorter than
        // twice the radius, half the height + 2 is used instead.
        const ui::Point c{b.x + b.width / 2, b.y + std::min(b.height / 2, kBadgeRadius) + 2};
        r.path(ui::Path().circle(c, kBadgeRadius), kPrimary, std::nullopt);
        draw_centred_text(r, std::to_string(number), ui::Font{ui::Family::Sans, ui::Weight::Bold}, 11, c,
                          kBadgeDigits);
    }
}

// A left or right press inside the outline publishes the matching message and is captured even
// when that message is empty, so the layers below never see it. A press outside clears hover and
// passes through. A cursor without a position counts as outside.
ui::Status BubbleOverlay::on_event(ui::Tree& tree, const ui::Event& event, ui::Layout layout,
                                   const ui::Cursor& cursor, ui::Shell& shell, const ui::Rect&) const {
    auto& st = tree.state_as<OverlayState>();
    const ui::Rect b = layout.bounds();
    const bool inside = cursor.position && hit(b, *cursor.position);
    auto set_hovered = [&](bool h) {
        if (st.hovered == h) return;
        st.hovered = h;
        shell.request_redraw();
    };
    if (const auto* press = std::get_if<ui::ButtonPressed>(&event);
        press && (press->button == ui::MouseButton::Left || press->button == ui::MouseButton::Right)) {
        if (!inside) {
            set_hovered(false);
            return ui::Status::Ignored;
        }
        const ui::Message& m = press->button == ui::MouseButton::Left ? on_press : on_right_press;
        if (m.has_value()) shell.publish(m);
        return ui::Status::Captured;
    }
    // All other mouse events only refresh the hover flag. Other events leave it unchanged.
    const bool mouse = std::holds_alternative<ui::ButtonPressed>(event) ||
                       std::holds_alternative<ui::ButtonReleased>(event) ||
                       std::holds_alternative<ui::CursorMoved>(event) ||
                       std::holds_alternative<ui::CursorEntered>(event) ||
                       std::holds_alternative<ui::CursorLeft>(event) ||
                       std::holds_alternative<ui::WheelScrolled>(event);
    if (mouse) set_hovered(inside);
    return ui::Status::Ignored;
}

ui::Interaction BubbleOverlay::mouse_interaction(const ui::Tree& tree, ui::Layout, const ui::Cursor&,
                                                 const ui::Rect&) const {
    // A hovered bubble shows the text cursor.
    return tree.state_as<OverlayState>().hovered ? ui::Interaction::Text : ui::Interaction::None;
}

}  // namespace fg
