/*
 * Builds every style value from fixed hex colours through a few helpers: hex, white and black set
 * an alpha on a base colour, border and rounded make borders, and box and button fill in the
 * container and button aggregates. Most styles that take a float multiply their alphas by it, so 0
 * hides that part of the look and 1 shows it fully. Status-driven styles choose colours in a
 * switch on the widget status and return the resting look after the switch. Nothing here keeps
 * state between calls.
 */
#include "app/styles.hpp"

#include <algorithm>

namespace fg {

using ui::ButtonStatus;
using ui::Color;

namespace {

// Parses the hex text and sets alpha a on it; a defaults to 1, so hex("#0A0A0A", 0.94f) is that
// colour at 0.94.
constexpr Color hex(std::string_view s, float a = 1.0f) { return Color::from_hex(s).with_alpha(a); }
constexpr Color white(float a = 1.0f) { return Color::white.with_alpha(a); }
constexpr Color black(float a = 1.0f) { return Color::black.with_alpha(a); }
// Takes a colour the caller passes in, such as an accent, and sets alpha a on it.
constexpr Color opaque(Color c, float a) { return c.with_alpha(a); }

// The aggregate order is colour, width, radius, so callers write width before colour and this
// helper reorders them.
ui::Border border(float width, Color color, ui::Radius radius) { return {color, width, radius}; }
// A zero-width transparent border that carries only the corner radius.
ui::Border rounded(ui::Radius radius) { return {Color::transparent_black, 0, radius}; }

// Text colour and background are optional; when no border or shadow is passed, both stay
// default-constructed.
ui::ContainerStyle box(std::optional<Color> text, std::optional<ui::Background> bg,
                       ui::Border b = {}, ui::Shadow s = {}) {
    return {text, std::move(bg), b, s};
}

ui::ButtonStyle button(std::optional<ui::Background> bg, Color text, ui::Border b, ui::Shadow s = {}) {
    return {std::move(bg), text, b, s};
}

}  // namespace

// Containers.

ui::ContainerStyle screen_background_style() { return box(hex("#EDEDED"), hex("#0A0A0A")); }
ui::ContainerStyle reader_backdrop_style() { return box(hex("#EDEDED"), black()); }
ui::ContainerStyle toolbar_bar_style() { return box(hex("#EDEDED"), hex("#0A0A0A", 0.94f)); }
ui::ContainerStyle toolbar_group_style() { return box(std::nullopt, white(0.04f), border(1, white(0.1f), 8)); }

ui::ContainerStyle tooltip_style() {
    return box(hex("#EDEDED"), hex("#101010", 0.97f), border(1, white(0.1f), 8), {black(0.6f), {0, 10}, 26});
}

ui::ContainerStyle page_placeholder_style(float a) { return box(std::nullopt, hex("#161616", a), rounded(6)); }

ui::ContainerStyle skeleton_bar_style(float pulse, float v) {
    // The alpha moves between 0.7v and v as pulse goes from 0 to 1; with v = 1 and pulse = 0.5 it
    // is 0.7 + 0.15 = 0.85.
    return box(std::nullopt, hex("#101010", v * (0.7f + 0.3f * pulse)), rounded(999));
}

ui::ContainerStyle dialog_backdrop_style(float v) { return box(std::nullopt, black(0.6f * v)); }
// The editor's backdrop darkens half as much as the dialog's: at v = 1 its alpha is 0.3 against
// 0.6.
ui::ContainerStyle editor_backdrop_style(float v) { return box(std::nullopt, black(0.3f * v)); }

ui::ContainerStyle modal_card_style(float v) {
    // Text, background, border and shadow alphas all scale with v, so at v = 0.5 the border is
    // white at 0.05 and the shadow black at 0.35.
    return box(hex("#EDEDED", v), hex("#161616", v), border(1, white(0.1f * v), 16),
               {black(0.7f * v), {0, 20}, 48});
}

ui::ContainerStyle transition_overlay_style(float v) {
    // Written as !(v > 0) so that zero, negatives and NaN all give the default style with no
    // background instead of a black overlay.
    if (!(v > 0)) return {};
    return box(std::nullopt, black(v));
}

ui::ContainerStyle menu_card_style(float v) {
    return box(hex("#EDEDED", v), hex("#101010", 0.97f * v), border(1, white(0.1f * v), 12),
               {black(0.6f * v), {0, 16}, 36});
}

ui::ContainerStyle drop_backdrop_style(float d) { return box(std::nullopt, hex("#101010", 0.82f * d)); }

ui::ContainerStyle drop_card_style(float d) {
    return box(std::nullopt, hex("#161616", 0.96f * d), border(1, hex("#3D3D3D", d), 14),
               {black(0.7f * d), {0, 20}, 48});
}

ui::ContainerStyle drop_icon_ring_style(float d) {
    // Neither text colour nor background, only a ring border whose alpha follows d.
    return box(std::nullopt, std::nullopt, border(1, white(0.16f * d), 999));
}

ui::ContainerStyle cover_placeholder_style(float a) { return box(std::nullopt, hex("#161616", a), rounded(12)); }

ui::ContainerStyle card_scrim_style() {
    // Transparent at the top, black at 0.55 at the 0.55 stop and 0.86 at the bottom; only two of
    // the corners get the 12 radius.
    return box(std::nullopt,
               ui::Gradient::vertical({{0.0f, black(0.0f)}, {0.55f, black(0.55f)}, {1.0f, black(0.86f)}}),
               rounded({0, 0, 12, 12}));
}

ui::ContainerStyle card_accent_overlay_style(Color accent, float h) {
    // Both fill and border follow h: h = 1 gives the accent at 0.14 for the fill and 0.32 for the
    // edge, and h = 0 makes both invisible.
    return box(std::nullopt, opaque(accent, 0.14f * h), border(1, opaque(accent, 0.32f * h), 12));
}

ui::ContainerStyle badge_style(Color background, Color border_color) {
    return box(std::nullopt, background, border(1, border_color, 4));
}

ui::ContainerStyle accent_band_style(Color accent) {
    // Fades the accent from 0.45 at the start, through 0.16 halfway, to fully transparent at the
    // end.
    return box(std::nullopt, ui::Gradient::vertical({{0.0f, opaque(accent, 0.45f)},
                                                      {0.5f, opaque(accent, 0.16f)},
                                                      {1.0f, opaque(accent, 0.0f)}}));
}

ui::ContainerStyle cover_box_style() {
    return box(std::nullopt, hex("#161616"), rounded(10), {black(0.62f), {0, 18}, 44});
}

ui::ContainerStyle current_marker_style() { return box(std::nullopt, hex("#E09EBB"), rounded(999)); }

// Buttons.

ui::ButtonStyle primary_button_style(ButtonStatus status) {
    // Only the background varies by status, and Disabled keeps the resting hex at 0.4 alpha; text,
    // radius and shadow are the same for all four statuses.
    Color bg = hex("#E09EBB");
    switch (status) {
        case ButtonStatus::Active: break;
        case ButtonStatus::Hovered: bg = hex("#EDAFC9"); break;
        case ButtonStatus::Pressed: bg = hex("#D38EAD"); break;
        case ButtonStatus::Disabled: bg = hex("#E09EBB", 0.4f); break;
    }
    return button(bg, hex("#0A0A0A"), rounded(8), {black(0.3f), {0, 1}, 4});
}

ui::ButtonStyle pill_primary_button_style(ButtonStatus status) {
    // Keeps every status colour of the primary look and only changes the corner radius to 999.
    ui::ButtonStyle s = primary_button_style(status);
    s.border.radius = 999;
    return s;
}

ui::ButtonStyle secondary_button_style(ButtonStatus status) {
    switch (status) {
        case ButtonStatus::Hovered: return button(hex("#1C1C1C"), white(), border(1, hex("#3D3D3D"), 8));
        case ButtonStatus::Pressed: return button(hex("#262626"), white(), border(1, hex("#3D3D3D"), 8));
        case ButtonStatus::Disabled:
            // Disabled uses the resting colours at alpha 0.4 for fill, text and border.
            return button(hex("#161616", 0.4f), hex("#EDEDED", 0.4f), border(1, hex("#2B2B2B", 0.4f), 8));
        case ButtonStatus::Active: break;
    }
    // Reached only for Active, because the other three statuses return inside the switch.
    return button(hex("#161616"), hex("#EDEDED"), border(1, hex("#2B2B2B"), 8));
}

ui::ButtonStyle ghost_button_style(ButtonStatus status) {
    switch (status) {
        case ButtonStatus::Hovered: return button(white(0.12f), hex("#EDEDED"), border(1, white(0.24f), 999));
        case ButtonStatus::Pressed: return button(white(0.16f), white(), border(1, white(0.24f), 999));
        case ButtonStatus::Disabled:
            return button(Color::transparent_black, hex("#6E6E6E"), border(1, white(0.10f), 999));
        case ButtonStatus::Active: break;
    }
    return button(white(0.04f), hex("#B4B4B4"), border(1, white(0.10f), 999));
}

ui::ButtonStyle icon_button_style(ButtonStatus status) {
    switch (status) {
        case ButtonStatus::Hovered: return button(hex("#1C1C1C"), white(), rounded(7));
        case ButtonStatus::Pressed: return button(hex("#262626"), white(), rounded(7));
        // Neither Disabled nor the resting look has a background, so only the text colour shows.
        case ButtonStatus::Disabled: return button(std::nullopt, hex("#B4B4B4", 0.4f), rounded(7));
        case ButtonStatus::Active: break;
    }
    return button(std::nullopt, hex("#B4B4B4"), rounded(7));
}

namespace {

// The shared colours of the toolbar's toggles and options.
ui::ButtonStyle toggle_look(bool on, ButtonStatus status, ui::Border b) {
    const Color pink = hex("#E09EBB");
    switch (status) {
        case ButtonStatus::Hovered:
            return on ? button(opaque(pink, 0.20f), pink, b) : button(white(0.07f), hex("#EDEDED"), b);
        case ButtonStatus::Pressed:
            return on ? button(opaque(pink, 0.26f), pink, b) : button(white(0.12f), hex("#EDEDED"), b);
        case ButtonStatus::Active:
        // Disabled falls through together with Active, so a disabled toggle looks the same as an
        // idle one.
        case ButtonStatus::Disabled: break;
    }
    // A selected toggle keeps the accent text in every status and only deepens the tinted fill:
    // 0.14 at rest, 0.20 hovered, 0.26 pressed.
    return on ? button(opaque(pink, 0.14f), pink, b) : button(std::nullopt, hex("#909090"), b);
}

}  // namespace

ui::ButtonStyle toolbar_toggle_style(bool on, ButtonStatus status) {
    // The edge depends on the on flag, tinted when on and faint white when off, while toggle_look
    // picks the fill and text.
    return toggle_look(on, status, border(1, on ? hex("#E09EBB", 0.38f) : white(0.1f), 8));
}

ui::ButtonStyle toolbar_option_style(bool selected, ButtonStatus status) {
    // Unlike toolbar toggles, options have no visible edge, only a radius of 6.
    return toggle_look(selected, status, rounded(6));
}

ui::ButtonStyle menu_item_style(float v, ButtonStatus status) {
    switch (status) {
        case ButtonStatus::Hovered: return button(white(0.07f * v), white(v), rounded(6));
        case ButtonStatus::Pressed: return button(white(0.12f * v), white(v), rounded(6));
        case ButtonStatus::Active:
        case ButtonStatus::Disabled: break;
    }
    // Resting and disabled items share this look; v fades the text here and, for hover and press,
    // the fill as well.
    return button(std::nullopt, hex("#EDEDED", v), rounded(6));
}

ui::ButtonStyle menu_danger_item_style(float v, ButtonStatus status) {
    const Color red = hex("#F87171", v);
    // Hover and press share one tint, and the text uses the same `red` colour in every status,
    // faded by v.
    if (status == ButtonStatus::Hovered || status == ButtonStatus::Pressed)
        return button(hex("#F87171", 0.16f * v), red, rounded(6));
    return button(std::nullopt, red, rounded(6));
}

ui::ButtonStyle card_button_style(float h, ButtonStatus) {
    // The status is ignored and h only lifts the shadow: h = 0 gives alpha 0.45, {0, 6} and 16,
    // while h = 1 gives 0.6, {0, 10} and 24.
    return button(hex("#161616"), white(), rounded(12),
                  {black(0.45f + 0.15f * h), {0, 6 + 4 * h}, 16 + 8 * h});
}

ui::ButtonStyle chapter_row_style(float h, bool current, ButtonStatus status) {
    // Checked first, so a pressed row looks the same whether or not it is the current one.
    if (status == ButtonStatus::Pressed) return button(hex("#262626"), hex("#EDEDED"), rounded(7));
    if (current) {
        // h is scaled by 0.35 and clamped, so the current row's grey reaches its top only once h
        // is about 2.86 or more.
        const float c = std::clamp(0.35f * h, 0.0f, 1.0f);
        // The grey runs from 38/255 at c = 0 to 61/255 at c = 1; h = 1 gives c = 0.35 and (38 +
        // 8.05)/255, about 0.181.
        const float grey = (38.0f + 23.0f * c) / 255.0f;
        return button(Color{grey, grey, grey, 1.0f}, hex("#EDEDED"), rounded(7));
    }
    // A row that is neither pressed nor current fades its fill in with h and shows none at h = 0.
    return button(hex("#1C1C1C", h), hex("#EDEDED"), rounded(7));
}

// Other widgets.

ui::SvgStyle svg_icon_style(Color color, ui::SvgStatus) { return {color}; }

ui::SvgStyle hover_svg_style(Color hover, Color idle, ui::SvgStatus status) {
    // Every status other than Hovered takes the idle colour.
    return {status == ui::SvgStatus::Hovered ? hover : idle};
}

ui::RuleStyle divider_rule_style() { return {white(0.1f), 0, true}; }
// The same shape as the divider rule, but its 0.07 alpha is scaled by v.
ui::RuleStyle menu_divider_style(float v) { return {white(0.07f * v), 0, true}; }

ui::ProgressBarStyle progress_bar_style(Color track, Color bar) {
    return {track, bar, rounded(999)};
}

ui::TextEditorStyle json_editor_style(ui::TextEditorStatus status) {
    Color edge = white(0.1f);
    if (status.kind == ui::TextEditorStatusKind::Hovered) edge = white(0.16f);
    if (status.kind == ui::TextEditorStatusKind::Focused) edge = hex("#E09EBB", 0.38f);
    // The values follow the aggregate order of TextEditorStyle; only the border colour reacts to
    // hover and focus.
    return {hex("#0A0A0A"), border(1, edge, 8), hex("#6E6E6E"), hex("#EDEDED"), hex("#E09EBB", 0.35f)};
}

ui::ScrollableStyle scrollable_style(ui::ScrollableStatus status) {
    // Both rails rest at 0.14 alpha. Hovering or dragging raises the rail whose flag in status is
    // set and puts the other at 0.26, so hovering the vertical rail gives 0.40 vertical and 0.26
    // horizontal.
    float vertical = 0.14f, horizontal = 0.14f;
    if (status.kind == ui::ScrollableStatusKind::Hovered) {
        vertical = status.vertical ? 0.40f : 0.26f;
        horizontal = status.horizontal ? 0.40f : 0.26f;
    } else if (status.kind == ui::ScrollableStatusKind::Dragged) {
        vertical = status.vertical ? 0.56f : 0.26f;
        horizontal = status.horizontal ? 0.56f : 0.26f;
    }
    ui::ScrollableStyle s;
    s.vertical_rail = {std::nullopt, {}, {white(vertical), rounded(3)}};
    s.horizontal_rail = {std::nullopt, {}, {white(horizontal), rounded(3)}};
    s.gap = std::nullopt;
    // The auto-scroll look is fixed and does not change with the status.
    s.auto_scroll = {hex("#101010"), border(1, white(0.16f), 999), {black(0.4f), {0, 4}, 12}, hex("#B4B4B4")};
    return s;
}

}  // namespace fg
