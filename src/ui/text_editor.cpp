/*
 * A multi-line text editor that never changes its document itself. Clicks, drags, wheel, key
 * bindings and input-method commits become TextEditorAction messages published through on_action_.
 * Per-tree EditorState holds focus, drag, click counting and the input-method preedit; the
 * document behind doc_ supplies sizes, scroll, caret and selection. Without on_action_ the editor
 * is disabled: it drops focus, ignores events and shows NotAllowed. Layout configures doc_ with
 * the font and wrap width, and draw reads the size and scroll that this leaves there.
 */
#include "ui/text_editor.hpp"

#include <algorithm>
#include <cmath>

#include "ui/text_editor_document.hpp"
#include "ui/widgets.hpp"

namespace ui {

namespace {

// preedit is uncommitted input-method text; while it is non-empty, key presses are swallowed.
// clicks counts rapid presses and cycles 1 to 3.
struct EditorState {
  bool focused = false;
  bool dragging = false;
  std::string preedit;
  int preedit_cursor = -1;
  Clock::time_point last_click{};
  Point last_click_at;
  int clicks = 0;
};

TextEditorStyle default_style(TextEditorStatus s) {
  TextEditorStyle st;
  st.background = Color::from_hex("#111111");
  st.border.width = 1;
  st.border.radius = Radius(4);
  st.border.color = s.kind == TextEditorStatusKind::Focused ? Color::from_hex("#5865F2") : Color::white.with_alpha(0.2f);
  st.value = Color::from_hex("#EDEDED");
  st.selection = Color::from_hex("#5865F2").with_alpha(0.4f);
  return st;
}

}  // namespace

std::any TextEditor::make_state() const { return EditorState{}; }

bool TextEditor::is_focused(const Tree& tree) { return tree.state_as<EditorState>().focused; }

// Precedence is Disabled (no on_action_), then Focused, then Hovered, then Active. is_hovered
// carries whether the pointer is over the editor in the first two cases.
TextEditorStatus TextEditor::status(const Tree& tree, Layout layout, const Cursor& cursor) const {
  bool over = cursor.is_over(layout.bounds());
  if (!on_action_) return {TextEditorStatusKind::Disabled, over};
  if (tree.state_as<EditorState>().focused) return {TextEditorStatusKind::Focused, over};
  if (over) return {TextEditorStatusKind::Hovered, true};
  return {TextEditorStatusKind::Active, false};
}

Node TextEditor::layout(Tree&, LayoutContext&, const Limits& limits) const {
  Limits lim = limits.width(width_).height(height_);
  // A non-positive size falls back to 16 and a line height outside (0, 100) to 1.3. An unbounded
  // width becomes 400.
  const float px = (size_.value_or(default_text_size()) > 0) ? size_.value_or(default_text_size()) : 16.f;
  const float lh = (line_height_ > 0 && line_height_ < 100) ? line_height_ : 1.3f;
  float w = Limits::resolve_axis(width_, lim.max.width, lim.min.width, lim.max.width);
  if (!std::isfinite(w)) w = 400;
  float text_w = std::max(w - padding_.horizontal(), 1.f);
  doc_->configure(font_, px, lh, text_w);
  Size content = doc_->content_size();
  float h = content.height + padding_.vertical();
  // The height follows the content plus padding, clamped between min_height_ and max_height_,
  // where max is never allowed below min. Example: content 500, padding 20, min 100, max 300 gives
  // 300.
  h = std::clamp(h, sanitize_extent(min_height_), std::max(sanitize_extent(min_height_), max_height_));
  Size size = lim.resolve(width_, height_, {w, h});
  // This is set only after the final size is known, and before keep_caret_visible, which needs it
  // to pick the scroll.
  doc_->viewport_height = std::max(size.height - padding_.vertical(), 0.f);
  doc_->keep_caret_visible();
  return Node(size);
}

void TextEditor::draw(const Tree& tree, Renderer& r, const Inherited&, Layout layout, const Cursor& cursor,
                      const Rect&) const {
  const auto& st = tree.state_as<EditorState>();
  TextEditorStatus s = status(tree, layout, cursor);
  TextEditorStyle style = style_ ? style_(s) : default_style(s);
  Rect b = layout.bounds();
  r.fill(b, style.background, style.border, {});
  EditorPaint paint;
  paint.bounds = b;
  paint.text_area = b.shrunk(padding_.left, padding_.top, padding_.right, padding_.bottom);
  paint.font = font_;
  paint.size = doc_->size;
  paint.line_height = doc_->line_height;
  paint.style = style;
  paint.focused = st.focused;
  paint.caret_visible = st.focused;
  paint.placeholder = placeholder_;
  paint.preedit = st.preedit;
  paint.preedit_cursor = st.preedit_cursor;
  paint.scroll_y = doc_->scroll_y;
  r.editor(*doc_, paint);
}

void TextEditor::publish(Shell& shell, TextEditorAction a) const {
  if (on_action_) shell.publish(on_action_(std::move(a)));
}

// Turns a binding into published actions. Unfocus only changes state. Copy writes the selection
// when there is one and a clipboard exists, and Cut also publishes a Delete only if there was a
// selection. Sequence applies its bindings in order; Custom publishes its message as is.
void TextEditor::apply_binding(const Binding& b, Tree& tree, Shell& shell) const {
  auto& st = tree.state_as<EditorState>();
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, binding::Unfocus>) {
          st.focused = false;
        } else if constexpr (std::is_same_v<T, binding::Copy> || std::is_same_v<T, binding::Cut>) {
          std::optional<std::string> sel = detail::document_selection(*doc_);
          if (sel && shell.clipboard()) shell.clipboard()->write(*sel);
          if constexpr (std::is_same_v<T, binding::Cut>) {
            if (sel) publish(shell, action::Edit{edit::Delete{}});
          }
        } else if constexpr (std::is_same_v<T, binding::Paste>) {
          if (shell.clipboard()) publish(shell, action::Edit{edit::Paste{shell.clipboard()->read()}});
        } else if constexpr (std::is_same_v<T, binding::Move>) {
          publish(shell, action::Move{x.motion});
        } else if constexpr (std::is_same_v<T, binding::Select>) {
          publish(shell, action::Select{x.motion});
        } else if constexpr (std::is_same_v<T, binding::SelectWord>) {
          publish(shell, action::SelectWord{});
        } else if constexpr (std::is_same_v<T, binding::SelectLine>) {
          publish(shell, action::SelectLine{});
        } else if constexpr (std::is_same_v<T, binding::SelectAll>) {
          publish(shell, action::SelectAll{});
        } else if constexpr (std::is_same_v<T, binding::Insert>) {
          publish(shell, action::Edit{edit::Insert{x.text}});
        } else if constexpr (std::is_same_v<T, binding::Enter>) {
          publish(shell, action::Edit{edit::Enter{}});
        } else if constexpr (std::is_same_v<T, binding::Backspace>) {
          publish(shell, action::Edit{edit::Backspace{}});
        } else if constexpr (std::is_same_v<T, binding::Delete>) {
          publish(shell, action::Edit{edit::Delete{}});
        } else if constexpr (std::is_same_v<T, binding::Undo>) {
          publish(shell, action::Undo{});
        } else if constexpr (std::is_same_v<T, binding::Redo>) {
          publish(shell, action::Redo{});
        } else if constexpr (std::is_same_v<T, binding::Sequence>) {
          for (const auto& inner : x.bindings) apply_binding(inner, tree, shell);
        } else if constexpr (std::is_same_v<T, binding::Custom>) {
          shell.publish(x.message);
        }
      },
      b.value);
}

Status TextEditor::on_event(Tree& tree, const Event& e, Layout layout, const Cursor& cursor, Shell& shell,
                            const Rect&) const {
  auto& st = tree.state_as<EditorState>();
  const Rect b = layout.bounds();
  const Rect area = b.shrunk(padding_.left, padding_.top, padding_.right, padding_.bottom);
  auto local = [&](Point p) { return Point{p.x - area.x, p.y - area.y}; };
  Status result = Status::Ignored;
  if (!on_action_) {
    st.focused = false;
    return result;
  }

  if (auto* p = std::get_if<ButtonPressed>(&e); p && p->button == MouseButton::Left) {
    if (cursor.is_over(b)) {
      Point at = *cursor.position;
      // A press counts as a repeat within 350 ms of the previous one and less than 4 px away in
      // both x and y. The count cycles 1, 2, 3, 1, so a fourth rapid click gives 3 % 3 + 1 = 1.
      bool again = shell.now() - st.last_click < std::chrono::milliseconds(350) &&
                   std::abs(at.x - st.last_click_at.x) < 4 && std::abs(at.y - st.last_click_at.y) < 4;
      st.clicks = again ? st.clicks % 3 + 1 : 1;
      st.last_click = shell.now();
      st.last_click_at = at;
      st.focused = true;
      // Only a single click starts drag selection. Double and triple clicks publish Click to place
      // the caret and then select a word or a line.
      st.dragging = st.clicks == 1;
      publish(shell, action::Click{local(at)});
      if (st.clicks == 2) publish(shell, action::SelectWord{});
      if (st.clicks == 3) publish(shell, action::SelectLine{});
      shell.request_redraw();
      result = Status::Captured;
    } else if (st.focused) {
      st.focused = false;
      st.preedit.clear();
      shell.request_redraw();
    }
  } else if (auto* m = std::get_if<CursorMoved>(&e); m && st.dragging) {
    publish(shell, action::Drag{local(m->position)});
    result = Status::Captured;
  } else if (auto* r = std::get_if<ButtonReleased>(&e); r && r->button == MouseButton::Left && st.dragging) {
    st.dragging = false;
    result = Status::Captured;
  } else if (auto* w = std::get_if<WheelScrolled>(&e); w && cursor.is_over(b) && doc_->max_scroll() > 0) {
    // Line units count 3 lines per wheel line; pixel units are divided by the line height in px.
    // Any non-zero amount moves at least one line: 10 px at 16 * 1.3 = 20.8 gives 0.48, which
    // rounds to 0 and becomes 1.
    float lines = w->unit == WheelScrolled::Unit::Lines ? w->y * 3 : w->y / std::max(doc_->size * doc_->line_height, 1.f);
    int n = int(std::lround(lines));
    if (n == 0 && lines != 0) n = lines > 0 ? 1 : -1;
    publish(shell, action::Scroll{n});
    result = Status::Captured;
  } else if (st.focused) {
    if (auto* k = std::get_if<KeyPressed>(&e)) {
      // While composing, keys belong to the input method.
      if (!st.preedit.empty()) return Status::Captured;
      // The status is forced to Focused so that binding lookup always sees a focused editor.
      KeyPress kp{k->key, k->modifiers, k->text, status(tree, layout, cursor)};
      kp.status.kind = TextEditorStatusKind::Focused;
      std::optional<Binding> bnd = key_binding_ ? key_binding_(kp) : Binding::from_key_press(kp);
      if (bnd) {
        apply_binding(*bnd, tree, shell);
        shell.request_redraw();
        result = Status::Captured;
      }
    } else if (auto* pe = std::get_if<ImePreedit>(&e)) {
      st.preedit = pe->text;
      st.preedit_cursor = pe->cursor;
      shell.request_redraw();
      result = Status::Captured;
    } else if (auto* c = std::get_if<ImeCommit>(&e)) {
      st.preedit.clear();
      if (!c->text.empty()) publish(shell, action::Edit{edit::Insert{c->text}});
      shell.request_redraw();
      result = Status::Captured;
    }
  }
  // After every event while focused, the caret is reported for the input method in window
  // coordinates, shifted up by the document's scroll.
  if (st.focused) {
    Rect caret = doc_->caret_rect();
    shell.request_input_method({area.x + caret.x, area.y + caret.y - doc_->scroll_y, caret.width, caret.height});
  }
  return result;
}

Interaction TextEditor::mouse_interaction(const Tree&, Layout layout, const Cursor& cursor, const Rect&) const {
  if (!cursor.is_over(layout.bounds())) return Interaction::None;
  return on_action_ ? Interaction::Text : Interaction::NotAllowed;
}

// A Focus operation focuses this editor only if its non-empty id matches and the editor is
// enabled. Any other Focus blurs it and drops the preedit.
void TextEditor::operate(Tree& tree, Layout, const Operation& op) const {
  auto& st = tree.state_as<EditorState>();
  if (auto* f = std::get_if<Focus>(&op)) {
    st.focused = !id_.empty() && f->id == id_ && on_action_;
    if (!st.focused) st.preedit.clear();
  } else if (std::holds_alternative<Unfocus>(op)) {
    st.focused = false;
    st.preedit.clear();
  }
}

}  // namespace ui
