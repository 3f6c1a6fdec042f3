/*
 * Declares the leaf and wrapper widgets together with their free-function builders. Each widget is
 * configured by chained setters that come in & and && pairs, so a temporary can be set and then
 * moved straight into an Element. The layout, draw, event and overlay methods override Widget and
 * are called by the host during its walks. Button, MouseArea and Tooltip expose their single
 * content child through children() and keep per-instance state via make_state; the leaf widgets
 * declare no make_state. A Text without its own size uses the value kept by set_default_text_size.
 */
#pragma once
// Leaf and wrapper widgets: text, button, mouse area, image, svg, progress bar, rule, tooltip.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ui/builder.hpp"
#include "ui/element.hpp"
#include "ui/image.hpp"
#include "ui/style.hpp"

namespace ui {

// The text size used when a text sets none (the window's default text size).
float default_text_size();
// Window's constructor calls this with settings.default_text_size before it creates its canvas.
void set_default_text_size(float px);

class Text : public Widget {
 public:
  explicit Text(std::string content) : content_(std::move(content)) {}
  UI_SETTER(Text, size, float, size_)
  UI_SETTER(Text, line_height, float, line_height_)  // relative to the size
  UI_SETTER(Text, font, Font, font_)
  UI_SETTER(Text, width, Length, width_)
  UI_SETTER(Text, height, Length, height_)
  UI_SETTER(Text, align_x, Alignment, align_x_)
  UI_SETTER(Text, align_y, Alignment, align_y_)
  UI_SETTER(Text, wrapping, Wrapping, wrapping_)
  Text& color(Color c) & { color_ = c; return *this; }
  // The && overloads let a temporary be styled in a chain and moved out, as in
  // text("Library").size(30).weight(Weight::Bold).
  Text&& color(Color c) && { color_ = c; return std::move(*this); }
  Text& weight(Weight w) & { font_.weight = w; return *this; }
  Text&& weight(Weight w) && { font_.weight = w; return std::move(*this); }
  // Only the family changes; a weight set earlier stays.
  Text& mono() & { font_.family = Family::Mono; return *this; }
  Text&& mono() && { font_.family = Family::Mono; return std::move(*this); }

  const std::string& content() const { return content_; }
  Length width() const override { return width_; }
  Length height() const override { return height_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;

 private:
  TextRun run() const;
  std::string content_;
  // Left empty, the size falls back to default_text_size().
  std::optional<float> size_;
  // A multiple of the text size: the default 1.3 on a 20 px text gives 26 px lines.
  float line_height_ = 1.3f;
  Font font_;
  Length width_, height_;
  Alignment align_x_ = Alignment::Start, align_y_ = Alignment::Start;
  // Wraps at word boundaries unless set otherwise.
  Wrapping wrapping_ = Wrapping::Word;
  std::optional<Color> color_;
};

inline Text text(std::string content) { return Text(std::move(content)); }

// Publishes its message when released inside after a press inside. No message: disabled.
class Button : public Widget {
 public:
  // The content becomes the single child that children() reports.
  explicit Button(Element content);
  Button& on_press(Message m) & { on_press_ = std::move(m); return *this; }
  Button&& on_press(Message m) && { on_press_ = std::move(m); return std::move(*this); }
  // Passing nullopt clears the message and so disables the button, which lets a view choose
  // enabled or disabled inside one chain.
  Button& on_press_maybe(std::optional<Message> m) & { on_press_ = std::move(m); return *this; }
  Button&& on_press_maybe(std::optional<Message> m) && { on_press_ = std::move(m); return std::move(*this); }
  UI_SETTER(Button, padding, Padding, padding_)
  UI_SETTER(Button, width, Length, width_)
  UI_SETTER(Button, height, Length, height_)
  UI_SETTER(Button, clip, bool, clip_)
  UI_SETTER(Button, style, ButtonStyleFn, style_)

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  // State is kept between views, since a press and its later release arrive as separate events and
  // only a press that started inside may publish.
  std::any make_state() const override;
  // A one-element span over content_, so the toolkit walks and reconciles the content like any
  // other child.
  std::span<const Element> children() const override { return {&content_, 1}; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

  // Works out the status from the kept state in tree, the laid-out bounds and the cursor, without
  // needing an event.
  ButtonStatus status(const Tree& tree, Layout layout, const Cursor& cursor) const;

 private:
  Element content_;
  std::optional<Message> on_press_;
  // Padding{5, 10} is the (vertical, horizontal) form: 5 px top and bottom, 10 px left and right.
  Padding padding_{5, 10};
  Length width_, height_;
  // Not clipped by default.
  bool clip_ = false;
  ButtonStyleFn style_;
};

inline Button button(Element content) { return Button(std::move(content)); }

// Reports presses, releases, pointer entry, exit and movement over its content; captures
// only the events it has a message for.
class MouseArea : public Widget {
 public:
  explicit MouseArea(Element content) : content_(std::move(content)) {}
  MouseArea& on_press(Message m) & { on_press_ = std::move(m); return *this; }
  MouseArea&& on_press(Message m) && { on_press_ = std::move(m); return std::move(*this); }
  MouseArea& on_release(Message m) & { on_release_ = std::move(m); return *this; }
  MouseArea&& on_release(Message m) && { on_release_ = std::move(m); return std::move(*this); }
  MouseArea& on_right_press(Message m) & { on_right_press_ = std::move(m); return *this; }
  MouseArea&& on_right_press(Message m) && { on_right_press_ = std::move(m); return std::move(*this); }
  MouseArea& on_right_release(Message m) & { on_right_release_ = std::move(m); return *this; }
  MouseArea&& on_right_release(Message m) && { on_right_release_ = std::move(m); return std::move(*this); }
  MouseArea& on_middle_press(Message m) & { on_middle_press_ = std::move(m); return *this; }
  MouseArea&& on_middle_press(Message m) && { on_middle_press_ = std::move(m); return std::move(*this); }
  MouseArea& on_enter(Message m) & { on_enter_ = std::move(m); return *this; }
  MouseArea&& on_enter(Message m) && { on_enter_ = std::move(m); return std::move(*this); }
  MouseArea& on_exit(Message m) & { on_exit_ = std::move(m); return *this; }
  MouseArea&& on_exit(Message m) && { on_exit_ = std::move(m); return std::move(*this); }
  // Position relative to the area's top-left corner.
  UI_SETTER(MouseArea, on_move, std::function<Message(Point)>, on_move_)
  UI_SETTER(MouseArea, interaction, std::optional<Interaction>, interaction_)

  Length width() const override { return content_->width(); }
  Length height() const override { return content_->height(); }
  // Entry and exit can only be told apart from plain movement by remembering whether the pointer
  // was inside before, which needs state that survives between events.
  std::any make_state() const override;
  std::span<const Element> children() const override { return {&content_, 1}; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

 private:
  Element content_;
  // There is one slot per button and edge; the middle button has a press slot only.
  std::optional<Message> on_press_, on_release_, on_right_press_, on_right_release_, on_middle_press_;
  std::optional<Message> on_enter_, on_exit_;
  // Gets the pointer position relative to the area's top-left corner.
  std::function<Message(Point)> on_move_;
  std::optional<Interaction> interaction_;
};

inline MouseArea mouse_area(Element content) { return MouseArea(std::move(content)); }

// An RGBA image. Shrink sizes take the image's own size fitted into the limits.
class Image : public Widget {
 public:
  explicit Image(ImageHandle handle) : handle_(std::move(handle)) {}
  UI_SETTER(Image, width, Length, width_)
  UI_SETTER(Image, height, Length, height_)
  UI_SETTER(Image, content_fit, ContentFit, fit_)
  UI_SETTER(Image, border_radius, Radius, radius_)
  UI_SETTER(Image, opacity, float, opacity_)

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;

 private:
  ImageHandle handle_;
  Length width_, height_;
  // Contain is the default: the image is scaled to fit inside its bounds while keeping its aspect
  // ratio, so a 200x100 image in a 100x100 box is drawn at 100x50.
  ContentFit fit_ = ContentFit::Contain;
  Radius radius_;
  // 1 is fully opaque.
  float opacity_ = 1;
};

inline Image image(ImageHandle handle) { return Image(std::move(handle)); }

// An SVG drawing, tinted by its style's colour (status Hovered while the pointer is over it).
class Svg : public Widget {
 public:
  explicit Svg(SvgHandle handle) : handle_(std::move(handle)) {}
  UI_SETTER(Svg, width, Length, width_)
  UI_SETTER(Svg, height, Length, height_)
  UI_SETTER(Svg, opacity, float, opacity_)
  UI_SETTER(Svg, style, SvgStyleFn, style_)
  Svg& size(float px) & { width_ = height_ = Length(px); return *this; }
  Svg&& size(float px) && { width_ = height_ = Length(px); return std::move(*this); }

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;

 private:
  SvgHandle handle_;
  // Unless set, fills the available width and shrinks in height.
  Length width_ = Fill, height_ = Shrink;
  float opacity_ = 1;
  SvgStyleFn style_;
};

inline Svg svg(SvgHandle handle) { return Svg(std::move(handle)); }

class ProgressBar : public Widget {
 public:
  // Values are stored as given and only interpreted by fraction(): progress_bar(0, 200, 50) gives
  // 0.25.
  ProgressBar(float min, float max, float value) : min_(min), max_(max), value_(value) {}
  UI_SETTER(ProgressBar, width, Length, width_)
  UI_SETTER(ProgressBar, height, Length, height_)
  UI_SETTER(ProgressBar, style, ProgressBarStyleFn, style_)

  Length width() const override { return width_; }
  Length height() const override { return height_; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  // Filled share 0..1 (NaN and reversed ranges give 0).
  float fraction() const;

 private:
  float min_, max_, value_;
  // Fills its row and is 30 px tall unless set.
  Length width_ = Fill, height_ = Length(30.f);
  ProgressBarStyleFn style_;
};

inline ProgressBar progress_bar(float min, float max, float value) { return ProgressBar(min, max, value); }

// A line across its length; thickness is the given px.
class Rule : public Widget {
 public:
  // The thickness is sanitized once here. width() and height() then report Fill along the line and
  // a fixed length across it, so horizontal_rule(1) is Fill wide and 1 px tall.
  Rule(bool horizontal, float thickness) : horizontal_(horizontal), thickness_(sanitize_extent(thickness)) {}
  UI_SETTER(Rule, style, RuleStyleFn, style_)
  Length width() const override { return horizontal_ ? Fill : Length(thickness_); }
  Length height() const override { return horizontal_ ? Length(thickness_) : Fill; }
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;

 private:
  bool horizontal_;
  float thickness_;
  RuleStyleFn style_;
};

inline Rule horizontal_rule(float thickness) { return Rule(true, thickness); }
inline Rule vertical_rule(float thickness) { return Rule(false, thickness); }

// Shows `tip` beside the content after the pointer rested on it for `delay`; placed on the
// given side with a gap, kept `padding` px inside the window. Drawn above everything.
class Tooltip : public Widget {
 public:
  enum class Position : std::uint8_t { Top, Bottom, Left, Right, FollowCursor };
  Tooltip(Element content, Element tip, Position position)
      : content_(std::move(content)), tip_(std::move(tip)), position_(position) {}
  UI_SETTER(Tooltip, gap, float, gap_)
  UI_SETTER(Tooltip, padding, float, padding_)
  UI_SETTER(Tooltip, delay, std::chrono::milliseconds, delay_)

  Length width() const override { return content_->width(); }
  Length height() const override { return content_->height(); }
  // State carries the hover timing, since the tip appears only after the pointer has rested for
  // delay_.
  std::any make_state() const override;
  // Only content_ is reported as a child; tip_ reaches the screen through overlays() rather than
  // as a laid-out child.
  std::span<const Element> children() const override { return {&content_, 1}; }
  void diff(Tree&) const override;
  Node layout(Tree&, LayoutContext&, const Limits&) const override;
  void draw(const Tree&, Renderer&, const Inherited&, Layout, const Cursor&, const Rect&) const override;
  Status on_event(Tree&, const Event&, Layout, const Cursor&, Shell&, const Rect&) const override;
  Interaction mouse_interaction(const Tree&, Layout, const Cursor&, const Rect&) const override;
  void operate(Tree&, Layout, const Operation&) const override;
  // The tip is produced here as an overlay once the delay has passed, which is how it ends up
  // drawn above every other element.
  void overlays(Tree&, Layout, OverlayContext&, std::vector<OverlayEntry>&) const override;

 private:
  Element content_, tip_;
  Position position_;
  // Both default to 0: the tip touches the content and may reach the window edge.
  float gap_ = 0, padding_ = 0;
  // A zero delay shows the tip as soon as the pointer is over the content.
  std::chrono::milliseconds delay_{0};
};

inline Tooltip tooltip(Element content, Element tip, Tooltip::Position position) {
  return Tooltip(std::move(content), std::move(tip), position);
}

}  // namespace ui
