// Editing on Qt's text document and cursor model.
#include "ui/text_editor_content.hpp"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ui/qt_bridge.hpp"
#include "ui/text_editor_document.hpp"

namespace ui {

namespace detail {

// The cursor is declared after the document because it is built from &doc, and members are built
// in declaration order. In reverse order it would bind to an unconstructed document, and on
// destruction the cursor goes first.
struct QtDocument {
  QTextDocument doc;
  QTextCursor cursor{&doc};
  QtDocument() {
    doc.setUndoRedoEnabled(true);
    // A zero margin makes layout coordinates start at the text area's corner, which caret_rect,
    // hit and draw_editor rely on.
    doc.setDocumentMargin(0);
    QTextOption opt = doc.defaultTextOption();
    // Words longer than the line still wrap, broken anywhere, instead of running past the text
    // width.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setUseDesignMetrics(true);
    doc.setDefaultTextOption(opt);
  }
};

TextEditorDocument::TextEditorDocument() : qt(std::make_unique<QtDocument>()) {}
TextEditorDocument::~TextEditorDocument() = default;

namespace {
bool have_gui() { return QGuiApplication::instance() != nullptr; }

}  // namespace

// Returns early without a QGuiApplication, because Qt fonts and layout need one. A negative width
// means configure has never run, so the font is applied on the first call even if it equals the
// defaults.
void TextEditorDocument::configure(Font f, float px, float lh, float text_width) {
  if (!have_gui()) return;
  bool font_changed = !(f == font) || px != size || lh != line_height || width < 0;
  if (font_changed) {
    font = f;
    size = px;
    line_height = lh;
    qt->doc.setDefaultFont(qt::text_engine_qt().font(f, px));
  }
  // The stored width keeps the raw value for the next comparison, while Qt gets at least 1 px, so
  // a zero-width area still lays out.
  if (text_width != width) {
    width = text_width;
    qt->doc.setTextWidth(std::max(text_width, 1.f));
  }
  // Every block (also ones made by edits since) gets the fixed line height.
  QTextBlockFormat bf = qt->doc.begin().blockFormat();
  // Blocks made by edits since the last call may lack the fixed height. The loop stops at the
  // first block that fails. With px 16 and lh 1.3 each block needs FixedHeight 20.8, within 0.01.
  bool blocks_ok = true;
  for (QTextBlock b = qt->doc.begin(); b.isValid() && blocks_ok; b = b.next())
    blocks_ok = b.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight &&
                std::abs(b.blockFormat().lineHeight() - double(px * lh)) < 0.01;
  if (!blocks_ok) {
    QTextCursor all(&qt->doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat fmt;
    fmt.setLineHeight(px * lh, QTextBlockFormat::FixedHeight);
    // Undo is off while merging so the format change does not become an undoable step mixed in
    // with the user's edits.
    qt->doc.setUndoRedoEnabled(false);
    all.mergeBlockFormat(fmt);
    qt->doc.setUndoRedoEnabled(true);
  }
}

// The height is never less than one line, so an empty document still takes one line. Without a GUI
// only that one line's height is known.
Size TextEditorDocument::content_size() {
  if (!have_gui()) return {0, size * line_height};
  QSizeF s = qt->doc.documentLayout()->documentSize();
  return {float(s.width()), std::max(float(s.height()), size * line_height)};
}

// Returns the caret's rectangle in document coordinates from the cursor's block and visual line.
// It returns the block's corner when the block has no layout lines yet.
Rect TextEditorDocument::caret_rect() {
  const float lh = size * line_height;
  if (!have_gui()) return {0, 0, 1, lh};
  QTextBlock block = qt->cursor.block();
  QTextLayout* layout = block.layout();
  QRectF br = qt->doc.documentLayout()->blockBoundingRect(block);
  int pos = qt->cursor.position() - block.position();
  if (!layout || layout->lineCount() == 0) return {float(br.x()), float(br.y()), 1, lh};
  // A block's length counts its trailing separator, so the position is capped at length - 1 to
  // stay on a real line. An invalid result falls back to the block's last line.
  QTextLine line = layout->lineForTextPosition(std::min(pos, block.length() - 1));
  if (!line.isValid()) line = layout->lineAt(layout->lineCount() - 1);
  float x = float(br.x() + line.cursorToX(pos));
  float y = float(br.y() + line.y());
  // The height is at least one configured line, so an empty line still gets a full caret.
  return {x, y, 1, std::max(float(line.height()), lh)};
}

// For example, 200 px of content in a 120 px viewport allows 80 px of scroll, and shorter content
// allows 0.
float TextEditorDocument::max_scroll() { return std::max(content_size().height - viewport_height, 0.f); }

// Scrolls only when the cursor moved since the last adjustment, so a scroll made by the user is
// not undone on the next layout. It still clamps, because edits or resizes can shrink max_scroll.
void TextEditorDocument::keep_caret_visible() {
  if (qt->cursor.position() == last_cursor) {
    scroll_y = std::clamp(scroll_y, 0.f, max_scroll());
    return;
  }
  // This is recorded before the viewport check, so a move made while the viewport height is zero
  // is never scrolled to later.
  last_cursor = qt->cursor.position();
  if (viewport_height <= 0) return;
  Rect c = caret_rect();
  if (c.y < scroll_y) scroll_y = c.y;
  // With the caret at y 300, 20.8 tall, scroll 0 and a 200 px viewport, the bottom is 320.8, so
  // scroll_y becomes 120.8.
  if (c.bottom() > scroll_y + viewport_height) scroll_y = c.bottom() - viewport_height;
  scroll_y = std::clamp(scroll_y, 0.f, max_scroll());
}

}  // namespace detail

namespace {

// Passes an explicit length, so the string's size decides what is converted, not a terminator.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Home and End map to the visual line, not the block. PageUp and PageDown map to single-line moves
// that move() repeats.
QTextCursor::MoveOperation op_of(Motion m) {
  switch (m) {
    case Motion::Left: return QTextCursor::Left;
    case Motion::Right: return QTextCursor::Right;
    case Motion::Up: return QTextCursor::Up;
    case Motion::Down: return QTextCursor::Down;
    case Motion::WordLeft: return QTextCursor::WordLeft;
    case Motion::WordRight: return QTextCursor::WordRight;
    case Motion::Home: return QTextCursor::StartOfLine;
    case Motion::End: return QTextCursor::EndOfLine;
    case Motion::PageUp: return QTextCursor::Up;
    case Motion::PageDown: return QTextCursor::Down;
    case Motion::DocumentStart: return QTextCursor::Start;
    case Motion::DocumentEnd: return QTextCursor::End;
  }
  // Reached only for values outside the enumerators.
  return QTextCursor::NoMove;
}

// These motions depend on visual lines, which exist only once Qt has laid out the text.
bool needs_layout(Motion m) {
  return m == Motion::Up || m == Motion::Down || m == Motion::PageUp || m == Motion::PageDown || m == Motion::Home ||
         m == Motion::End;
}

void move(detail::TextEditorDocument& d, Motion m, QTextCursor::MoveMode mode) {
  QTextCursor& c = d.qt->cursor;
  // Without a GUI there are no visual lines: fall back to logical ones.
  if (needs_layout(m) && !QGuiApplication::instance()) {
    QTextCursor::MoveOperation op = (m == Motion::Up || m == Motion::PageUp)     ? QTextCursor::PreviousBlock
                                    : (m == Motion::Down || m == Motion::PageDown) ? QTextCursor::NextBlock
                                    : m == Motion::Home                            ? QTextCursor::StartOfBlock
                                                                                   : QTextCursor::EndOfBlock;
    c.movePosition(op, mode);
    return;
  }
  // A plain move with a selection collapses it to the side of the motion.
  if (mode == QTextCursor::MoveAnchor && c.hasSelection() && (m == Motion::Left || m == Motion::Right)) {
    int to = m == Motion::Left ? c.selectionStart() : c.selectionEnd();
    c.setPosition(to);
    return;
  }
  int n = 1;
  // The page is the viewport height in whole lines. A 200 px viewport with 20.8 px lines gives
  // floor(9.6) = 9 lines. A zero viewport still gives 1.
  if (m == Motion::PageUp || m == Motion::PageDown) {
    float lh = std::max(d.size * d.line_height, 1.f);
    n = std::max(1, int(std::floor(std::max(d.viewport_height, lh) / lh)));
  }
  c.movePosition(op_of(m), mode, n);
}

// Click and drag points are unscrolled, so scroll_y is added to reach document coordinates.
// Without a GUI, or when hitTest finds nothing (-1), the current cursor position is kept.
int hit(detail::TextEditorDocument& d, Point p) {
  if (!QGuiApplication::instance()) return d.qt->cursor.position();
  int pos = d.qt->doc.documentLayout()->hitTest(QPointF(p.x, p.y + d.scroll_y), Qt::FuzzyHit);
  return pos < 0 ? d.qt->cursor.position() : pos;
}

}  // namespace

bool is_edit(const TextEditorAction& a) {
  return std::holds_alternative<action::Edit>(a) || std::holds_alternative<action::Undo>(a) ||
         std::holds_alternative<action::Redo>(a);
}

TextEditorContent::TextEditorContent() : doc_(std::make_shared<detail::TextEditorDocument>()) {}

// Loads the text with undo off, so the starting text cannot be undone. A new cursor then puts the
// caret at position 0.
TextEditorContent::TextEditorContent(std::string_view text) : TextEditorContent() {
  doc_->qt->doc.setUndoRedoEnabled(false);
  doc_->qt->doc.setPlainText(QString::fromUtf8(text.data(), qsizetype(text.size())));
  doc_->qt->doc.setUndoRedoEnabled(true);
  doc_->qt->cursor = QTextCursor(&doc_->qt->doc);
}

// Builds from text(), so the copy has no undo history. Setting the anchor first and then the
// position with KeepAnchor keeps the direction of a backward selection. Font, size, width and
// last_cursor are not copied and start at their defaults.
TextEditorContent::TextEditorContent(const TextEditorContent& o) : TextEditorContent(o.text()) {
  doc_->qt->cursor.setPosition(o.doc_->qt->cursor.anchor());
  doc_->qt->cursor.setPosition(o.doc_->qt->cursor.position(), QTextCursor::KeepAnchor);
  doc_->scroll_y = o.doc_->scroll_y;
}

TextEditorContent& TextEditorContent::operator=(const TextEditorContent& o) {
  // Copies into a temporary and then uses the move assignment, which swaps, so the old document
  // leaves with the temporary.
  if (this != &o) *this = TextEditorContent(o);
  return *this;
}

TextEditorContent::TextEditorContent(TextEditorContent&& o) noexcept : doc_(std::move(o.doc_)) {
  // The source gets a fresh empty document, so it stays usable. Widgets built from it keep the
  // document that was moved.
  o.doc_ = std::make_shared<detail::TextEditorDocument>();
}
TextEditorContent& TextEditorContent::operator=(TextEditorContent&& o) noexcept {
  // A swap, so o now holds this object's previous document.
  std::swap(doc_, o.doc_);
  return *this;
}
TextEditorContent::~TextEditorContent() = default;

void TextEditorContent::perform(const TextEditorAction& a) {
  auto& d = *doc_;
  QTextCursor& c = d.qt->cursor;
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // Move collapses the selection to the new position. Select keeps the anchor, so the same
        // motion extends the selection.
        if constexpr (std::is_same_v<T, action::Move>) move(d, x.motion, QTextCursor::MoveAnchor);
        else if constexpr (std::is_same_v<T, action::Select>) move(d, x.motion, QTextCursor::KeepAnchor);
        else if constexpr (std::is_same_v<T, action::SelectWord>) c.select(QTextCursor::WordUnderCursor);
        else if constexpr (std::is_same_v<T, action::SelectLine>) c.select(QTextCursor::BlockUnderCursor);
        else if constexpr (std::is_same_v<T, action::SelectAll>) c.select(QTextCursor::Document);
        else if constexpr (std::is_same_v<T, action::Click>) c.setPosition(hit(d, x.position));
        else if constexpr (std::is_same_v<T, action::Drag>) c.setPosition(hit(d, x.position), QTextCursor::KeepAnchor);
        else if constexpr (std::is_same_v<T, action::Scroll>) {
          float lh = d.size * d.line_height;
          // lines can be negative. With lines = -3 and 20.8 px lines, the view moves up 62.4 px
          // and stays within 0 to max_scroll.
          d.scroll_y = std::clamp(d.scroll_y + float(x.lines) * lh, 0.f, d.max_scroll());
          // With last_cursor equal to the current position, keep_caret_visible only clamps and
          // does not scroll back.
          d.last_cursor = c.position();  // a scroll must not snap back to the caret
        } else if constexpr (std::is_same_v<T, action::Undo>) d.qt->doc.undo(&c);
        else if constexpr (std::is_same_v<T, action::Redo>) d.qt->doc.redo(&c);
        else if constexpr (std::is_same_v<T, action::Edit>) {
          std::visit(
              [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, edit::Insert> || std::is_same_v<E, edit::Paste>) {
                  QString t = qs(e.text);
                  // CRLF is replaced before lone CR, so "a\r\nb\rc" becomes "a\nb\nc" and not two
                  // line breaks for the CRLF.
                  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                  // Empty text with a selection deletes the selection. Empty text with no
                  // selection does nothing.
                  if (!t.isEmpty() || c.hasSelection()) c.insertText(t);
                } else if constexpr (std::is_same_v<E, edit::Enter>) {
                  // insertText replaces any selection, so Enter over a selection swaps it for a
                  // line break.
                  c.insertText(QStringLiteral("\n"));
                } else if constexpr (std::is_same_v<E, edit::Backspace>) {
                  if (c.hasSelection()) c.removeSelectedText();
                  else c.deletePreviousChar();
                } else {
                  if (c.hasSelection()) c.removeSelectedText();
                  else c.deleteChar();
                }
              },
              x.edit);
        }
      },
      a);
}

// Line and paragraph separators become '\n'. toStdString gives UTF-8.
std::string TextEditorContent::text() const {
  QString t = doc_->qt->doc.toPlainText();
  t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  t.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return t.toStdString();
}

std::optional<std::string> TextEditorContent::selection() const { return detail::document_selection(*doc_); }

std::optional<std::string> detail::document_selection(const detail::TextEditorDocument& d) {
  const QTextCursor& c = d.qt->cursor;
  if (!c.hasSelection()) return std::nullopt;
  // selectedText marks block breaks with U+2029 and not '\n', hence the replacements.
  QString t = c.selectedText();
  t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  t.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return t.toStdString();
}

// Counts logical lines (blocks), not wrapped rows. An empty document has one block.
std::size_t TextEditorContent::line_count() const { return std::size_t(doc_->qt->doc.blockCount()); }

std::pair<std::size_t, std::size_t> TextEditorContent::cursor_position() const {
  const QTextCursor& c = doc_->qt->cursor;
  // positionInBlock counts UTF-16 units, so a character outside the BMP advances the column by 2.
  return {std::size_t(c.blockNumber()), std::size_t(c.positionInBlock())};
}

bool TextEditorContent::can_undo() const { return doc_->qt->doc.isUndoAvailable(); }
bool TextEditorContent::can_redo() const { return doc_->qt->doc.isRedoAvailable(); }

// ---- default key bindings --------------------------------------------------------------

std::optional<Binding> Binding::from_key_press(const KeyPress& kp) {
  // While not focused, every key yields no binding.
  if (kp.status.kind != TextEditorStatusKind::Focused) return std::nullopt;
  const Modifiers m = kp.modifiers;
  const bool cmd = m.command();
  // With Shift, any motion key extends the selection instead of moving the caret.
  auto mv = [&](Motion motion) -> Binding {
    if (m.shift) return {binding::Select{motion}};
    return {binding::Move{motion}};
  };
  if (kp.key.kind == Key::Kind::Named) {
    switch (kp.key.named) {
      case NamedKey::Enter: return Binding{binding::Enter{}};
      case NamedKey::Backspace:
        // The Sequence selects the previous word and then runs Backspace on that selection,
        // deleting the word in one key press.
        if (cmd) return Binding{binding::Sequence{{Binding{binding::Select{Motion::WordLeft}}, Binding{binding::Backspace{}}}}};
        return Binding{binding::Backspace{}};
      case NamedKey::Delete:
        if (cmd) return Binding{binding::Sequence{{Binding{binding::Select{Motion::WordRight}}, Binding{binding::Delete{}}}}};
        return Binding{binding::Delete{}};
      case NamedKey::Escape: return Binding{binding::Unfocus{}};
      case NamedKey::ArrowLeft: return mv(cmd ? Motion::WordLeft : Motion::Left);
      case NamedKey::ArrowRight: return mv(cmd ? Motion::WordRight : Motion::Right);
      case NamedKey::ArrowUp: return mv(Motion::Up);
      case NamedKey::ArrowDown: return mv(Motion::Down);
      case NamedKey::Home: return mv(cmd ? Motion::DocumentStart : Motion::Home);
      case NamedKey::End: return mv(cmd ? Motion::DocumentEnd : Motion::End);
      case NamedKey::PageUp: return mv(Motion::PageUp);
      case NamedKey::PageDown: return mv(Motion::PageDown);
      case NamedKey::Space:
        // With the command modifier Space yields nothing. It is not inserted as text.
        if (cmd) return std::nullopt;
        return Binding{binding::Insert{" "}};
      default: break;
    }
  }
  // Single-byte keys are lowercased, so Cmd+Shift reported as "Z" still matches "z", and Shift
  // picks Redo. Any other command shortcut returns nothing here and never falls through to
  // insertion.
  if (kp.key.kind == Key::Kind::Character && cmd && !m.alt) {
    std::string k = kp.key.character;
    if (k.size() == 1) k[0] = char(std::tolower(static_cast<unsigned char>(k[0])));
    if (k == "c") return Binding{binding::Copy{}};
    if (k == "x") return Binding{binding::Cut{}};
    if (k == "v") return Binding{binding::Paste{}};
    if (k == "a") return Binding{binding::SelectAll{}};
    if (k == "z") return m.shift ? Binding{binding::Redo{}} : Binding{binding::Undo{}};
    if (k == "y") return Binding{binding::Redo{}};
    return std::nullopt;
  }
  if (!cmd && !kp.text.empty()) {
    unsigned char c0 = static_cast<unsigned char>(kp.text[0]);
    // Tab (0x09) and other control bytes are rejected. UTF-8 lead bytes (0x80 and up) pass, so
    // typed non-ASCII text is inserted.
    if (c0 >= 0x20 && c0 != 0x7F) return Binding{binding::Insert{kp.text}};
  }
  return std::nullopt;
}

// ---- drawing ---------------------------------------------------------------------------

namespace qt {

void draw_editor(QPainter& p, const detail::TextEditorDocument& cdoc, const EditorPaint& paint) {
  // Painting mutates the document (configure and the preedit area), hence the const_cast.
  auto& d = const_cast<detail::TextEditorDocument&>(cdoc);
  const Rect& a = paint.text_area;
  if (a.width <= 0 || a.height <= 0) return;
  // Laying out at the text area's width keeps wrapping in step with what the widget measured.
  d.configure(paint.font, paint.size, paint.line_height, a.width);
  auto qc = [](Color c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
                            std::clamp(c.a, 0.f, 1.f));
  };
  p.save();
  p.setClipRect(QRectF(paint.bounds.x, paint.bounds.y, paint.bounds.width, paint.bounds.height), Qt::IntersectClip);
  // Shifts the painter up by scroll_y, so document coordinates land in the scrolled text area.
  p.translate(a.x, a.y - paint.scroll_y);

  QTextCursor& c = d.qt->cursor;
  QTextBlock block = c.block();
  QTextLayout* bl = block.layout();
  const bool composing = !paint.preedit.empty() && bl;
  // The input method's uncommitted text is placed into the block's layout at the caret and the
  // block is relaid out. It is removed again after painting, so it never enters the document's
  // text or undo history.
  if (composing) {
    bl->setPreeditArea(c.position() - block.position(), QString::fromStdString(paint.preedit));
    d.qt->doc.markContentsDirty(block.position(), block.length());
  }

  // The placeholder shows only when the document is empty and nothing is being composed.
  if (d.qt->doc.isEmpty() && !composing && !paint.placeholder.empty()) {
    TextRun run;
    run.text = paint.placeholder;
    run.font = paint.font;
    run.size = paint.size;
    run.line_height = paint.line_height;
    text_engine_qt().draw(p, run, {0, 0, a.width, a.height}, paint.style.placeholder);
  }

  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette.setColor(QPalette::Text, qc(paint.style.value));
  // -1 stops Qt from drawing its own caret. The caret is filled in below instead.
  ctx.cursorPosition = -1;
  if (c.hasSelection()) {
    QAbstractTextDocumentLayout::Selection sel;
    sel.cursor = c;
    sel.format.setBackground(qc(paint.style.selection));
    sel.format.setForeground(qc(paint.style.value));
    ctx.selections.push_back(sel);
  }
  // The clip is in document coordinates from scroll_y and one line taller than the area, so a
  // partly visible last line is still drawn.
  ctx.clip = QRectF(0, paint.scroll_y, a.width, a.height + paint.line_height * paint.size);
  d.qt->doc.documentLayout()->draw(&p, ctx);

  if (paint.focused && paint.caret_visible) {
    Rect caret = d.caret_rect();
    float x = caret.x;
    if (composing && paint.preedit_cursor >= 0) {
      QTextLine line = bl->lineForTextPosition(c.position() - block.position());
      QRectF br = d.qt->doc.documentLayout()->blockBoundingRect(block);
      // preedit_cursor counts UTF-8 bytes, so the prefix is converted to count UTF-16 units. For a
      // preedit of two CJK characters and a cursor of 3 bytes, pre is 1.
      int pre = int(QString::fromStdString(paint.preedit.substr(0, std::size_t(paint.preedit_cursor))).size());
      if (line.isValid()) x = float(br.x() + line.cursorToX(c.position() - block.position() + pre));
    }
    p.fillRect(QRectF(x, caret.y, 1, caret.height), qc(paint.style.value));
  }
  if (composing) {
    // Clearing the preedit area and marking the block dirty again restores the layout of the real
    // text.
    bl->setPreeditArea(-1, QString());
    d.qt->doc.markContentsDirty(block.position(), block.length());
  }
  p.restore();
}

}  // namespace qt

}  // namespace ui
