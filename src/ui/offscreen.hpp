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

}  // namespace ui
