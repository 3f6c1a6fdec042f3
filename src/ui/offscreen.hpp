#pragma once
// Rendering without a window: an element tree drawn into RGBA pixels or a PNG file.
// Needs a QGuiApplication (offscreen platform is fine).
#include <filesystem>
#include <memory>
#include <string>

#include "ui/element.hpp"
#include "ui/image.hpp"
#include "ui/user_interface.hpp"

namespace ui {

// The process-wide text engine (Qt fonts); main thread only.
TextEngine& text_engine();

// Draws a user interface into an image of its size times the scale.
ImageHandle render_to_image(UserInterface& ui, float scale = 1, Clock::time_point now = Clock::now());
// One-shot: lays out and draws an element at a size.
ImageHandle render_element(const Element& e, Size size, float scale = 1);
bool save_png(const ImageHandle& image, const std::filesystem::path& path);

// Creates the application object when none exists (offscreen unless QT_QPA_PLATFORM is
// set), for programs such as benchmarks that render without a window.
void ensure_gui_application();

// A reusable offscreen target: draws frames into one kept image (no copy per frame).
class OffscreenCanvas {
 public:
  explicit OffscreenCanvas(Size size, float scale = 1);
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;
  // Clears to transparent and draws the user interface.
  void draw(UserInterface& ui, Clock::time_point now = Clock::now());
  ImageHandle snapshot() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
