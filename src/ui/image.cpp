/*
 * Builds image and SVG handles and gives each one an id from a single counter that both types
 * share. Ids start at 1, so no two handles built here get the same id, and 0 is left for empty
 * handles.
 */
#include "ui/image.hpp"

#include <atomic>

namespace ui {
namespace {
std::atomic<std::uint64_t> next_id{1};
}

ImageHandle ImageHandle::from_rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
  ImageHandle h;
  // A 2x3 image needs exactly 24 bytes. Any other size, or a zero side, returns the empty handle.
  if (width == 0 || height == 0 || rgba.size() != std::size_t(width) * height * 4) return h;
  auto d = std::make_shared<Data>();
  d->width = width;
  d->height = height;
  d->id = next_id.fetch_add(1, std::memory_order_relaxed);
  d->rgba = std::move(rgba);
  h.data_ = std::move(d);
  return h;
}

SvgHandle SvgHandle::from_text(std::string svg) {
  SvgHandle h;
  auto d = std::make_shared<Data>();
  d->id = next_id.fetch_add(1, std::memory_order_relaxed);
  d->text = std::move(svg);
  h.data_ = std::move(d);
  return h;
}

const std::string& SvgHandle::text() const {
  static const std::string empty;
  return data_ ? data_->text : empty;
}

}  // namespace ui
