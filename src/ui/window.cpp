// The host window: one QWidget canvas that draws the element tree and routes input.
#include "ui/window.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <mutex>

#include "ui/qt_bridge.hpp"
#include "ui/user_interface.hpp"
#include "ui/widgets.hpp"

namespace ui {

namespace {

// Reads and writes plain text on the system clipboard; Canvas holds one instance and passes a
// pointer to it into each Shell.
class QtClipboard : public Clipboard {
 public:
  std::string read() override { return QGuiApplication::clipboard()->text().toStdString(); }
  void write(const std::string& text) override { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }
};

// Builds Modifiers positionally in the order shift, control, alt, meta.
Modifiers modifiers_of(Qt::KeyboardModifiers m) {
  return {bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier),
          bool(m & Qt::MetaModifier)};
}

// Return and keypad Enter both give Enter, Backtab (Shift+Tab) gives Tab, and Meta and both Super
// keys give Super.
std::optional<NamedKey> named_of(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return NamedKey::Enter;
    case Qt::Key_Escape: return NamedKey::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return NamedKey::Tab;
    case Qt::Key_Space: return NamedKey::Space;
    case Qt::Key_Backspace: return NamedKey::Backspace;
    case Qt::Key_Delete: return NamedKey::Delete;
    case Qt::Key_Insert: return NamedKey::Insert;
    case Qt::Key_Left: return NamedKey::ArrowLeft;
    case Qt::Key_Right: return NamedKey::ArrowRight;
    case Qt::Key_Up: return NamedKey::ArrowUp;
    case Qt::Key_Down: return NamedKey::ArrowDown;
    case Qt::Key_Home: return NamedKey::Home;
    case Qt::Key_End: return NamedKey::End;
    case Qt::Key_PageUp: return NamedKey::PageUp;
    case Qt::Key_PageDown: return NamedKey::PageDown;
    case Qt::Key_Shift: return NamedKey::Shift;
    case Qt::Key_Control: return NamedKey::Control;
    case Qt::Key_Alt: return NamedKey::Alt;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return NamedKey::Super;
    default: break;
  }
  // Relies on NamedKey F1..F12 being consecutive like Qt's keys: Key_F5 maps to F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return NamedKey(int(NamedKey::F1) + (key - Qt::Key_F1));
  return std::nullopt;
}

// True only for non-empty text with no control characters, so Enter's "\r" or the "\x03" of Ctrl+C
// is not taken as typed text.
bool printable(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

// Named keys come first, then the event's own printable text, then a fallback built from the key
// code for events whose text is empty or a control character: Ctrl+A gives "a", or "A" when Shift
// is held.
Key key_of(const QKeyEvent& e) {
  if (auto n = named_of(e.key())) return Key::named_key(*n);
  if (printable(e.text())) return Key::from_character(e.text().toStdString());
  int k = e.key();
  bool shift = e.modifiers() & Qt::ShiftModifier;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    char c = char((shift ? 'A' : 'a') + (k - Qt::Key_A));
    return Key::from_character(std::string(1, c));
  }
  // Other printable ASCII key codes map to themselves; anything else gives an empty Key.
  if (k >= 0x20 && k < 0x7F) return Key::from_character(std::string(1, char(k)));
  return {};
}

// Idle and any other unlisted interaction fall back to the arrow.
Qt::CursorShape shape_of(Interaction i) {
  switch (i) {
    case Interaction::Pointer: return Qt::PointingHandCursor;
    case Interaction::Text: return Qt::IBeamCursor;
    case Interaction::Grab: return Qt::OpenHandCursor;
    case Interaction::Grabbing: return Qt::ClosedHandCursor;
    case Interaction::NotAllowed: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

MouseButton button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    case Qt::BackButton: return MouseButton::Back;
    case Qt::ForwardButton: return MouseButton::Forward;
    default: return MouseButton::Other;
  }
}

// LayoutChanged is raised internally by refresh and operate, so the application's event callback
// never receives it.
bool forwarded(const Event& e) { return !std::holds_alternative<LayoutChanged>(e); }

}  // namespace

class Canvas;

// Where posted work goes; cleared (under the lock) before the canvas dies.
struct PostTarget {
  // The mutex guards object: post_to reads it and ~Window clears it under this same lock, so no
  // queued call is ever aimed at a deleted canvas.
  std::mutex mutex;
  QObject* object = nullptr;
};

// app is set only when this window created the QApplication.
struct Window::Impl {
  std::unique_ptr<QApplication> app;
  WindowSettings settings;
  std::unique_ptr<Canvas> canvas;
  // Shared, so the functions returned by poster() keep the target alive after the window is gone.
  std::shared_ptr<PostTarget> post = std::make_shared<PostTarget>();
};

// The QWidget that hosts UserInterface. Each Qt input event becomes an Event that is passed
// through handle, and paint events draw the tree.
class Canvas : public QWidget {
 public:
  explicit Canvas(const WindowSettings& s)
      : settings_(s), ui_(qt::text_engine_qt(), s.size) {
    // Mouse tracking delivers moves without a button held, which hover needs.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Opaque painting: paintEvent fills the whole rect with the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Input method starts off; update_ime turns it on only while a widget reports a caret.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // 16 ms is about 60 ticks a second; the timer runs only once set_frame_ticks(true) starts it.
    tick_.setInterval(16);
    tick_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick_, &QTimer::timeout, [this] { handle(FrameTick{Clock::now()}); });
    // Single-shot; handle_raw restarts it whenever a widget asks to be redrawn at a given time.
    redraw_timer_.setSingleShot(true);
    // A widget asked to be woken (tooltip delay, auto-scroll): it sees a frame tick the
    // application is not told about.
    QObject::connect(&redraw_timer_, &QTimer::timeout, [this] {
      refresh();
      handle_raw(FrameTick{Clock::now()}, false);
      update();
    });
  }

  WindowSettings settings_;
  UserInterface ui_;
  Window::MessageFn on_message;
  Window::EventFn on_event;
  // True until set_view, so the first refresh calls rebuild even with no view set.
  bool need_rebuild = true;
  bool opened = false;
  QTimer tick_, redraw_timer_;
  QtClipboard clipboard_;
  // The last caret rectangle reported by the shell; empty while no widget takes text.
  std::optional<Rect> ime_caret_;
  Size size_{};

  void set_view(Window::ViewFn v) {
    ui_.set_view(std::move(v));
    // set_view has already rebuilt, so any pending rebuild is dropped.
    need_rebuild = false;
    update();
  }

  void request_rebuild() {
    need_rebuild = true;
    update();
  }

  // Runs any pending rebuild, then lays out; widgets are told through LayoutChanged only when a
  // layout actually ran.
  void refresh() {
    if (need_rebuild) {
      need_rebuild = false;
      ui_.rebuild();
    }
    if (ui_.layout()) handle_raw(LayoutChanged{});
  }

  void operate(const Operation& op) {
    refresh();
    ui_.operate(op);
    // Sent even when no layout ran, unlike in refresh.
    handle_raw(LayoutChanged{});
    update();
  }

  void handle(const Event& e) {
    refresh();
    handle_raw(e);
  }

  void handle_raw(const Event& e, bool forward = true) {
    // A fresh Shell per event collects messages, redraw requests and the IME caret.
    Shell shell(Clock::now(), &clipboard_);
    Status status = ui_.dispatch(e, shell);
    update_ime(shell.input_method());
    setCursor(shape_of(ui_.mouse_interaction()));
    // Repaints when a widget asked for it, published messages or invalidated the layout.
    if (shell.redraw_requested() || !shell.messages().empty() || shell.layout_invalidated()) update();
    if (auto at = shell.redraw_at()) {
      // The delay until the requested time plus 1 ms, clamped to 0..60000: a request 250 ms ahead
      // starts the timer at 251 ms, and one already past starts it at 0. Starting the timer again
      // replaces any earlier pending wake-up.
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*at - Clock::now()).count();
      redraw_timer_.start(int(std::clamp<long long>(ms + 1, 0, 60000)));
    }
    // Messages reach the application only after the widget pass has finished, in the order they
    // were published.
    for (auto& m : shell.messages())
      if (on_message) on_message(std::move(m));
    // forward is false for the wake-up tick, which the application is not told about.
    if (forward && on_event && forwarded(e)) on_event(e, status);
  }

  void update_ime(std::optional<Rect> caret) {
    bool was = testAttribute(Qt::WA_InputMethodEnabled);
    ime_caret_ = caret;
    setAttribute(Qt::WA_InputMethodEnabled, caret.has_value());
    // Qt is asked to requery when the input method is switched on or off, and on every event while
    // a caret exists, so the candidate window follows the caret.
    if (was != caret.has_value() || caret) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
  }

 protected:
  // Rebuild and layout happen lazily here, so several request_rebuild calls before one paint cost
  // a single rebuild.
  void paintEvent(QPaintEvent*) override {
    refresh();
    QPainter p(this);
    Color bg = settings_.background;
    // Alpha is forced to 1 because the widget paints opaque.
    p.fillRect(rect(), QColor::fromRgbF(bg.r, bg.g, bg.b, 1));
    // The renderer is given the device pixel ratio so it can account for high-DPI scaling.
    auto r = qt::make_painter_renderer(p, float(devicePixelRatioF()));
    Inherited base;
    base.text_color = settings_.text;
    ui_.draw(*r, Clock::now(), base);
  }

  void resizeEvent(QResizeEvent*) override {
    size_ = {float(width()), float(height())};
    ui_.resize(size_);
    need_rebuild = true;
    // The first resize is reported as WindowOpened and later ones as WindowResized.
    if (!opened) {
      opened = true;
      handle(WindowOpened{size_});
    } else {
      handle(WindowResized{size_});
    }
  }

  // Returning false keeps Tab and Shift+Tab as key events for the tree instead of letting Qt move
  // focus.
  bool focusNextPrevChild(bool) override { return false; }

  void keyPressEvent(QKeyEvent* e) override {
    // The typed text is passed only when printable, otherwise empty; the auto-repeat flag lets
    // widgets tell a held key apart from a new press.
    handle(KeyPressed{key_of(*e), modifiers_of(e->modifiers()), printable(e->text()) ? e->text().toStdString() : "",
                      e->isAutoRepeat()});
  }
  void keyReleaseEvent(QKeyEvent* e) override { handle(KeyReleased{key_of(*e), modifiers_of(e->modifiers())}); }

  void inputMethodEvent(QInputMethodEvent* e) override {
    // Committed text is handled before the preedit update that comes in the same event.
    if (!e->commitString().isEmpty()) handle(ImeCommit{e->commitString().toStdString()});
    int cursor = -1;
    for (const auto& a : e->attributes())
      if (a.type == QInputMethodEvent::Cursor) cursor = int(e->preeditString().left(a.start).toUtf8().size());
    handle(ImePreedit{e->preeditString().toStdString(), cursor});
  }
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override {
    // Enabled follows the caret; the rectangle is at least 1 px wide, so a zero-width caret still
    // yields a usable rectangle.
    if (q == Qt::ImEnabled) return ime_caret_.has_value();
    if (q == Qt::ImCursorRectangle && ime_caret_)
      return QRectF(ime_caret_->x, ime_caret_->y, std::max(ime_caret_->width, 1.f), ime_caret_->height);
    return QWidget::inputMethodQuery(q);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    handle(CursorMoved{{float(e->position().x()), float(e->position().y())}});
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A press first reports its position, so widgets hit-test the press at the pointer even when
    // no move event came before it.
    handle(CursorMoved{{float(e->position().x()), float(e->position().y())}});
    handle(ButtonPressed{button_of(e->button())});
  }
  void mouseReleaseEvent(QMouseEvent* e) override { handle(ButtonReleased{button_of(e->button())}); }
  // Qt delivers the second click of a pair as a double click, so it is handled as another press
  // and is not lost.
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void wheelEvent(QWheelEvent* e) override {
    WheelScrolled w;
    // Touchpads give pixel deltas. Otherwise angleDelta is divided by 120 per notch, and the signs
    // are flipped in both cases, so one notch toward the user gives y = 1.
    if (!e->pixelDelta().isNull()) {
      w.unit = WheelScrolled::Unit::Pixels;
      w.x = -float(e->pixelDelta().x());
      w.y = -float(e->pixelDelta().y());
    } else {
      w.x = -float(e->angleDelta().x()) / 120.f;
      w.y = -float(e->angleDelta().y()) / 120.f;
    }
    handle(w);
  }
  void enterEvent(QEnterEvent*) override { handle(CursorEntered{}); }
  void leaveEvent(QEvent*) override { handle(CursorLeft{}); }
  void focusInEvent(QFocusEvent*) override { handle(WindowFocused{}); }
  void focusOutEvent(QFocusEvent*) override { handle(WindowUnfocused{}); }

  // Only local file URLs are kept; a drag of web links yields no paths.
  static std::vector<std::filesystem::path> paths_of(const QMimeData* m) {
    std::vector<std::filesystem::path> out;
    if (!m || !m->hasUrls()) return out;
    for (const QUrl& u : m->urls())
      if (u.isLocalFile()) out.emplace_back(u.toLocalFile().toStdString());
    return out;
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    auto paths = paths_of(e->mimeData());
    // Drags that carry no local files are not accepted.
    if (paths.empty()) return;
    e->acceptProposedAction();
    for (auto& p : paths) handle(FileHovered{p});
  }
  void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
  void dragLeaveEvent(QDragLeaveEvent*) override { handle(FilesHoveredLeft{}); }
  void dropEvent(QDropEvent* e) override {
    auto paths = paths_of(e->mimeData());
    // Each dropped file becomes its own FileDropped event, in the order Qt lists them.
    e->acceptProposedAction();
    for (auto& p : paths) handle(FileDropped{p});
  }
  void closeEvent(QCloseEvent* e) override {
    // Close is always accepted; the application learns of it only through the event.
    handle(WindowCloseRequested{});
    e->accept();
  }
};

Window::Window(WindowSettings settings) : impl_(std::make_unique<Impl>()) {
  // QApplication keeps references to argc and argv for its whole lifetime, hence the statics.
  static int argc = 1;
  static char name[] = "farrowglint";
  static char* argv[] = {name, nullptr};
  // A QApplication is created only if none exists, and ~Window destroys only the one it created.
  if (!QApplication::instance()) impl_->app = std::make_unique<QApplication>(argc, argv);
  set_default_text_size(settings.default_text_size);
  impl_->settings = settings;
  impl_->canvas = std::make_unique<Canvas>(settings);
  Canvas& c = *impl_->canvas;
  impl_->post->object = &c;
  // Text metrics use the canvas's logical DPI.
  qt::text_engine_qt().set_dpi(c.logicalDpiY());
  c.setWindowTitle(QString::fromStdString(settings.title));
  // Non-finite sizes or sizes outside 1..99999 fall back, so a NaN width becomes 1024.
  auto sane = [](float v, int fallback) { return (std::isfinite(v) && v >= 1 && v < 100000) ? int(v) : fallback; };
  c.resize(sane(settings.size.width, 1024), sane(settings.size.height, 768));
  if (settings.min_size) c.setMinimumSize(sane(settings.min_size->width, 1), sane(settings.min_size->height, 1));
  // The icon is used only when its buffer holds exactly width*height*4 bytes: 32x32 needs 4096.
  if (settings.icon && settings.icon->width > 0 && settings.icon->height > 0 &&
      settings.icon->rgba.size() == std::size_t(settings.icon->width) * settings.icon->height * 4) {
    QImage icon(settings.icon->rgba.data(), int(settings.icon->width), int(settings.icon->height),
                int(settings.icon->width) * 4, QImage::Format_RGBA8888);
    // copy() detaches the image from the settings buffer, which the QImage constructor only
    // referenced.
    c.setWindowIcon(QIcon(QPixmap::fromImage(icon.copy())));
  }
  if (settings.centered) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect g = s->availableGeometry();
      // Centres the window on the primary screen's available area.
      c.move(g.center() - QPoint(c.width() / 2, c.height() / 2));
    }
  }
}

Window::~Window() {
  {
    // Cleared under the lock before the canvas is destroyed, so a racing post_to either queues its
    // call before this or finds null.
    std::lock_guard lock(impl_->post->mutex);
    impl_->post->object = nullptr;
  }
  // The canvas is deleted before the QApplication it depends on.
  impl_->canvas.reset();
  impl_->app.reset();
}

void Window::set_view(ViewFn view) { impl_->canvas->set_view(std::move(view)); }
void Window::set_on_message(MessageFn fn) { impl_->canvas->on_message = std::move(fn); }
void Window::set_on_event(EventFn fn) { impl_->canvas->on_event = std::move(fn); }
void Window::request_rebuild() { impl_->canvas->request_rebuild(); }
void Window::operate(const Operation& op) { impl_->canvas->operate(op); }
Size Window::size() const { return {float(impl_->canvas->width()), float(impl_->canvas->height())}; }
void Window::set_title(const std::string& title) { impl_->canvas->setWindowTitle(QString::fromStdString(title)); }
void Window::set_frame_ticks(bool on) {
  auto& t = impl_->canvas->tick_;
  // The timer is started or stopped only on a change, so a running timer is never restarted.
  if (on && !t.isActive()) t.start();
  if (!on && t.isActive()) t.stop();
}
namespace {
void post_to(const std::shared_ptr<PostTarget>& target, std::function<void()> fn) {
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  std::lock_guard lock(target->mutex);
  // After ~Window has run, posted work is dropped without effect.
  if (!target->object) return;
  // QueuedConnection runs the call later from the event loop of the canvas's thread.
  QMetaObject::invokeMethod(target->object, [shared] { (*shared)(); }, Qt::QueuedConnection);
}
}  // namespace

void Window::post(std::function<void()> fn) { post_to(impl_->post, std::move(fn)); }
// The returned function holds the PostTarget, so it stays callable after the window is gone and
// then does nothing.
std::function<void(std::function<void()>)> Window::poster() const {
  std::shared_ptr<PostTarget> target = impl_->post;
  return [target](std::function<void()> fn) { post_to(target, std::move(fn)); };
}
// Takes effect on the next paint, since both the background fill and the base text colour are read
// from settings_.
void Window::set_palette(Color background, Color text) {
  impl_->canvas->settings_.background = background;
  impl_->canvas->settings_.text = text;
  impl_->canvas->update();
}
int Window::run() {
  impl_->canvas->show();
  // Blocks in Qt's event loop until the application quits.
  return QApplication::exec();
}
void Window::close() { impl_->canvas->close(); }
// Returns the canvas QWidget as an untyped pointer.
void* Window::native_parent() const { return impl_->canvas.get(); }

}  // namespace ui
