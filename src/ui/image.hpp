#pragma once
// Shared, immutable RGBA8 pixels. Copying a handle is a reference-count bump; the id
// keys the renderer's caches of scaled copies, which die with the last handle.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ui {

class ImageHandle {
 public:
  ImageHandle() = default;
  // rgba: width * height * 4 bytes, rows top to bottom, straight alpha. A size that does
  // not match the pixel count gives an empty handle.
  static ImageHandle from_rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);

  bool empty() const { return !data_; }
  explicit operator bool() const { return !empty(); }
  std::uint32_t width() const { return data_ ? data_->width : 0; }
  std::uint32_t height() const { return data_ ? data_->height : 0; }
  std::uint64_t id() const { return data_ ? data_->id : 0; }
  std::span<const std::uint8_t> pixels() const {
    return data_ ? std::span<const std::uint8_t>(data_->rgba) : std::span<const std::uint8_t>();
  }
  // Keeps caches keyed by this image alive only as long as the image.
  std::weak_ptr<const void> lifetime() const { return data_; }

  friend bool operator==(const ImageHandle& a, const ImageHandle& b) { return a.id() == b.id(); }

 private:
  struct Data {
    std::uint32_t width = 0, height = 0;
    std::uint64_t id = 0;
    std::vector<std::uint8_t> rgba;
  };
  std::shared_ptr<const Data> data_;
};

// SVG text with an id; rasterised per (id, size, device pixel ratio) as a mask and tinted.
class SvgHandle {
 public:
  SvgHandle() = default;
  static SvgHandle from_text(std::string svg);
  bool empty() const { return !data_; }
  std::uint64_t id() const { return data_ ? data_->id : 0; }
  const std::string& text() const;
  std::weak_ptr<const void> lifetime() const { return data_; }
  friend bool operator==(const SvgHandle& a, const SvgHandle& b) { return a.id() == b.id(); }

 private:
  struct Data {
    std::uint64_t id = 0;
    std::string text;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace ui
