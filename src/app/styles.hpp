/*
 * Declares the style builders defined in styles.cpp. Each returns a fresh value computed only from
 * its arguments, so calls can be repeated in any order. Callers pass the current status and, for
 * faded widgets, a float whose effect each definition fixes, mostly by scaling alphas.
 */
#pragma once
// Every widget look of the interface, as plain values per status. Styles take
// only small captured values (an animation position, a colour, a flag).

#include "ui/color.hpp"
#include "ui/style.hpp"

namespace fg {

// Container styles.
ui::ContainerStyle screen_background_style();
ui::ContainerStyle reader_backdrop_style();
ui::ContainerStyle toolbar_bar_style();
ui::ContainerStyle toolbar_group_style();
ui::ContainerStyle tooltip_style();
ui::ContainerStyle page_placeholder_style(float a);
// pulse moves the bar's alpha between 0.7v and v.
ui::ContainerStyle skeleton_bar_style(float pulse, float v);
ui::ContainerStyle dialog_backdrop_style(float v);
ui::ContainerStyle editor_backdrop_style(float v);
ui::ContainerStyle modal_card_style(float v);
// Any v that is not above zero, NaN included, gives the default style.
ui::ContainerStyle transition_overlay_style(float v);
ui::ContainerStyle menu_card_style(float v);
ui::ContainerStyle drop_backdrop_style(float d);
ui::ContainerStyle drop_card_style(float d);
ui::ContainerStyle drop_icon_ring_style(float d);
ui::ContainerStyle cover_placeholder_style(float a);
ui::ContainerStyle card_scrim_style();
// h scales the accent's alpha for both the fill and the edge.
ui::ContainerStyle card_accent_overlay_style(ui::Color accent, float h);
ui::ContainerStyle badge_style(ui::Color background, ui::Color border);
ui::ContainerStyle accent_band_style(ui::Color accent);
ui::ContainerStyle cover_box_style();
ui::ContainerStyle current_marker_style();

// Button styles.
ui::ButtonStyle primary_button_style(ui::ButtonStatus status);
ui::ButtonStyle pill_primary_button_style(ui::ButtonStatus status);
ui::ButtonStyle secondary_button_style(ui::ButtonStatus status);
ui::ButtonStyle ghost_button_style(ui::ButtonStatus status);
ui::ButtonStyle icon_button_style(ui::ButtonStatus status);
ui::ButtonStyle toolbar_toggle_style(bool on, ui::ButtonStatus status);
ui::ButtonStyle toolbar_option_style(bool selected, ui::ButtonStatus status);
ui::ButtonStyle menu_item_style(float v, ui::ButtonStatus status);
ui::ButtonStyle menu_danger_item_style(float v, ui::ButtonStatus status);
// The status argument is unused; only h changes the look, through the shadow.
ui::ButtonStyle card_button_style(float h, ui::ButtonStatus status);
// A pressed row takes precedence over current; current rows get a grey computed from h, and other
// rows a fill faded by h.
ui::ButtonStyle chapter_row_style(float h, bool current, ui::ButtonStatus status);

// Other widgets.
ui::SvgStyle svg_icon_style(ui::Color color, ui::SvgStatus status);
ui::SvgStyle hover_svg_style(ui::Color hover, ui::Color idle, ui::SvgStatus status);
ui::RuleStyle divider_rule_style();
ui::RuleStyle menu_divider_style(float v);
ui::ProgressBarStyle progress_bar_style(ui::Color track, ui::Color bar);
ui::TextEditorStyle json_editor_style(ui::TextEditorStatus status);
// Each rail's alpha depends on whether the status flags that rail while hovered or dragged.
ui::ScrollableStyle scrollable_style(ui::ScrollableStatus status);

}  // namespace fg
