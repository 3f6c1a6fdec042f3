#include "ui/offscreen.hpp"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "ui/qt_bridge.hpp"

namespace ui {

TextEngine& text_engine() { return qt::text_engine_qt(); }

ImageHandle render_to_image(UserInterface& ui, float scale, Clock::time_point now) {
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  Size s = ui.size();
  int w = std::max(1, int(std::ceil(s.width * scale))), h = std::max(1, int(std::ceil(s.height * scale)));
  if (std::int64_t(w) * h > 100'000'000) return {};
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  int dpm = int(std::lround(qt::text_engine_qt().dpi() / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.setDevicePixelRatio(scale);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    auto r = qt::make_painter_renderer(p, scale);
    ui.draw(*r, now);
  }
  QImage out = img.convertToFormat(QImage::Format_RGBA8888);
  std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(px.data() + std::size_t(y) * std::size_t(w) * 4, out.constScanLine(y), std::size_t(w) * 4);
  return ImageHandle::from_rgba(std::uint32_t(w), std::uint32_t(h), std::move(px));
}

ImageHandle render_element(const Element& e, Size size, float scale) {
  UserInterface ui(text_engine(), size);
  ui.set_view([e] { return e; });
  return render_to_image(ui, scale);
}

bool save_png(const ImageHandle& image, const std::filesystem::path& path) {
  if (image.empty()) return false;
  QImage img(image.pixels().data(), int(image.width()), int(image.height()), int(image.width()) * 4,
             QImage::Format_RGBA8888);
  return img.save(QString::fromStdString(path.string()), "PNG");
}

}  // namespace ui
