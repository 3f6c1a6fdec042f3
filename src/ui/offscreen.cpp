/*
 * Renders a UserInterface without a window. It paints the interface through the Qt painter
 * renderer into a premultiplied ARGB QImage, sized to the interface times a device scale. The
 * pixels are then copied into a tightly packed RGBA ImageHandle. render_to_image does all of this
 * on each call. OffscreenCanvas keeps one target image across frames and converts it only when
 * snapshot is called. ensure_gui_application creates the QApplication the header says this
 * rendering needs.
 */
#include "ui/offscreen.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "ui/qt_bridge.hpp"

namespace ui {

TextEngine& text_engine() { return qt::text_engine_qt(); }

namespace {
QImage make_target(Size s, float scale) {
  // Device pixels round up and are at least 1. For example, 100.2 by 50 at scale 2 gives 201 by
  // 100.
  int w = std::max(1, int(std::ceil(s.width * scale))), h = std::max(1, int(std::ceil(s.height * scale)));
  // Targets over 100 million pixels give a null image, which callers treat as nothing to draw.
  if (std::int64_t(w) * h > 100'000'000) return {};
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  // Converts the text engine's dots per inch to dots per meter (0.0254 m per inch), so fonts
  // measure the same as in layout. For example, 96 dpi gives 3780.
  int dpm = int(std::lround(qt::text_engine_qt().dpi() / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  // With this ratio the painter works in logical coordinates while the image holds device pixels.
  img.setDevicePixelRatio(scale);
  return img;
}

void paint(QImage& img, UserInterface& ui, float scale, Clock::time_point now) {
  // Clearing first keeps a reused canvas from blending each new frame over the previous one.
  img.fill(Qt::transparent);
  QPainter p(&img);
  auto r = qt::make_painter_renderer(p, scale);
  ui.draw(*r, now);
}

ImageHandle to_handle(const QImage& img) {
  if (img.isNull()) return {};
  QImage out = img.convertToFormat(QImage::Format_RGBA8888);
  const int w = out.width(), h = out.height();
  std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
  // Copied row by row because a QImage scanline may be padded beyond width times 4 bytes, while
  // the handle expects rows packed back to back.
  for (int y = 0; y < h; ++y)
    std::memcpy(px.data() + std::size_t(y) * std::size_t(w) * 4, out.constScanLine(y), std::size_t(w) * 4);
  return ImageHandle::from_rgba(std::uint32_t(w), std::uint32_t(h), std::move(px));
}

// Zero, negative, non-finite or larger-than-8 scales fall back to 1.
float sane_scale(float s) { return (s > 0 && std::isfinite(s) && s <= 8) ? s : 1.f; }
}  // namespace

ImageHandle render_to_image(UserInterface& ui, float scale, Clock::time_point now) {
  scale = sane_scale(scale);
  QImage img = make_target(ui.size(), scale);
  if (img.isNull()) return {};
  paint(img, ui, scale, now);
  return to_handle(img);
}

struct OffscreenCanvas::Impl {
  QImage image;
  float scale = 1;
};

OffscreenCanvas::OffscreenCanvas(Size size, float scale) : impl_(std::make_unique<Impl>()) {
  impl_->scale = sane_scale(scale);
  impl_->image = make_target(size, impl_->scale);
}
OffscreenCanvas::~OffscreenCanvas() = default;

void OffscreenCanvas::draw(UserInterface& ui, Clock::time_point now) {
  if (!impl_->image.isNull()) paint(impl_->image, ui, impl_->scale, now);
}
ImageHandle OffscreenCanvas::snapshot() const { return to_handle(impl_->image); }

void ensure_gui_application() {
  if (QCoreApplication::instance()) return;
  // The offscreen platform is only a default; a platform already named in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static storage, because QApplication keeps references to argc and argv for its whole lifetime.
  // The application object is intentionally never deleted.
  static int argc = 1;
  static char name[] = "farrowglint";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

ImageHandle render_element(const Element& e, Size size, float scale) {
  UserInterface ui(text_engine(), size);
  // The view lambda holds its own copy of the element, so the caller's element need not outlive
  // this call.
  ui.set_view([e] { return e; });
  return render_to_image(ui, scale);
}

bool save_png(const ImageHandle& image, const std::filesystem::path& path) {
  if (image.empty()) return false;
  // The QImage reads the handle's pixel buffer in place, with a stride of width times 4 bytes.
  QImage img(image.pixels().data(), int(image.width()), int(image.height()), int(image.width()) * 4,
             QImage::Format_RGBA8888);
  return img.save(QString::fromStdString(path.string()), "PNG");
}

}  // namespace ui
