#pragma once
// Internal glue between the Qt-using .cpp files of the toolkit. Qt types are only
// forward-declared here, so this header stays free of Qt includes.
#include <memory>

#include "ui/renderer.hpp"

class QPainter;
class QFont;
class QImage;

namespace ui::qt {

// The process-wide Qt text engine; main thread only.
class TextEngineQt : public TextEngine {
 public:
  TextEngineQt();
  ~TextEngineQt() override;
  Size measure(const TextRun& run, float max_width) override;
  void draw(QPainter& p, const TextRun& run, const Rect& bounds, Color color);
  // Logical DPI that fractional pixel sizes are converted at (the window's, else 96).
  void set_dpi(double dpi);
  double dpi() const;
  QFont font(Font f, float px) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

TextEngineQt& text_engine_qt();

// A Renderer drawing with a QPainter (window or image).
std::unique_ptr<Renderer> make_painter_renderer(QPainter& painter, float device_scale);

// Implemented with the editor's document model.
void draw_editor(QPainter& p, const detail::TextEditorDocument& doc, const EditorPaint& paint);

void ensure_fonts_registered();

}  // namespace ui::qt
