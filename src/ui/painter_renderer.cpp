// The QPainter renderer: rounded boxes, gradients, blurred shadows, images and SVG
// icons, with caches of shadow masks, scaled images and tinted icons.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include "ui/qt_bridge.hpp"

namespace ui::qt {

namespace {

// Channels outside 0..1 are clamped rather than passed to Qt.
QColor qcolor(Color c) {
  return QColor::fromRgbF(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
                          std::clamp(c.a, 0.f, 1.f));
}

// Each corner is limited to half the shorter side, and non-finite radii become 0. For example, a
// 100 by 40 box with radius 30 gets 20 on every corner.
Radius clamp_radius(const Radius& r, float w, float h) {
  float m = std::max(std::min(w, h) / 2, 0.f);
  auto c = [&](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, m) : 0.f; };
  return {c(r.top_left), c(r.top_right), c(r.bottom_right), c(r.bottom_left)};
}

void append_path(QPainterPath& out, const Path& path) {
  for (const auto& c : path.commands()) {
    switch (c.verb) {
      case Path::Verb::Move: out.moveTo(c.p0.x, c.p0.y); break;
      case Path::Verb::Line: out.lineTo(c.p0.x, c.p0.y); break;
      case Path::Verb::Quad: out.quadTo(c.p0.x, c.p0.y, c.p1.x, c.p1.y); break;
      case Path::Verb::Cubic: out.cubicTo(c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y); break;
      case Path::Verb::Close: out.closeSubpath(); break;
    }
  }
}

// A box with no rounding becomes a plain rectangle, and four equal corners use Qt's rounded
// rectangle. Mixed corners are built through Path::rounded_rect.
QPainterPath rounded_path(const Rect& b, const Radius& rad) {
  QPainterPath p;
  Radius r = clamp_radius(rad, b.width, b.height);
  if (r.is_zero()) {
    p.addRect(QRectF(b.x, b.y, b.width, b.height));
    return p;
  }
  if (r.top_left == r.top_right && r.top_left == r.bottom_left && r.top_left == r.bottom_right) {
    p.addRoundedRect(QRectF(b.x, b.y, b.width, b.height), r.top_left, r.top_left);
    return p;
  }
  Path ours;
  ours.rounded_rect(b, r);
  append_path(p, ours);
  return p;
}

QBrush brush_for(const Background& bg, const Rect& b) {
  if (auto* c = std::get_if<Color>(&bg)) return QBrush(qcolor(*c));
  const auto& g = std::get<Gradient>(bg);
  // CSS convention: the gradient line passes through the centre at `angle` from "to top".
  float s = std::sin(g.angle), c = std::cos(g.angle);
  // half is the box's half-extent projected onto the gradient direction, so stops 0 and 1 reach
  // the farthest corners. For example, a 100 by 50 box at angle 0 runs from 25 below the centre to
  // 25 above it.
  float half = (std::abs(b.width * s) + std::abs(b.height * c)) / 2;
  Point ctr = b.center();
  QLinearGradient lg(QPointF(ctr.x - s * half, ctr.y + c * half), QPointF(ctr.x + s * half, ctr.y - c * half));
  for (const auto& st : g.stops) lg.setColorAt(std::clamp(st.offset, 0.f, 1.f), qcolor(st.color));
  return QBrush(lg);
}

// Three box blurs approximate a Gaussian; runs on the alpha channel of a premultiplied image.
void box_blur_alpha(QImage& img, int radius) {
  // A radius below 1 leaves the image unchanged.
  if (radius < 1) return;
  const int w = img.width(), h = img.height();
  // The alpha channel is copied into a byte plane. The a and tmp buffers then alternate as source
  // and destination between passes.
  std::vector<std::uint8_t> a(std::size_t(w) * std::size_t(h)), tmp(a.size());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) a[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(qAlpha(row[x]));
  }
  // A sliding sum over 2 * radius + 1 samples along each row or column. Samples beyond the ends
  // count as zero, so shapes near an edge fade out.
  auto pass = [&](std::vector<std::uint8_t>& src, std::vector<std::uint8_t>& dst, bool horizontal) {
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    const int win = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) -> std::uint8_t& {
        i = std::clamp(i, 0, n - 1);
        return horizontal ? src[std::size_t(l) * std::size_t(w) + std::size_t(i)] : src[std::size_t(i) * std::size_t(w) + std::size_t(l)];
      };
      int sum = 0;
      // Primes the window for position 0 with the samples from -radius to radius.
      for (int i = -radius; i <= radius; ++i) sum += (i < 0 || i >= n) ? 0 : at(i);
      for (int i = 0; i < n; ++i) {
        std::size_t idx = horizontal ? std::size_t(l) * std::size_t(w) + std::size_t(i) : std::size_t(i) * std::size_t(w) + std::size_t(l);
        dst[idx] = std::uint8_t(sum / win);
        // Moves the window one step: the sample leaving on the left is subtracted and the one
        // entering on the right is added.
        int out = i - radius, in = i + radius + 1;
        sum -= (out < 0) ? 0 : at(out);
        sum += (in >= n) ? 0 : at(in);
      }
    }
  };
  // Three horizontal-then-vertical pairs always end with the result back in a.
  for (int k = 0; k < 3; ++k) {
    pass(a, tmp, true);
    pass(tmp, a, false);
  }
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int al = a[std::size_t(y) * std::size_t(w) + std::size_t(x)];
      // Every pixel becomes black at its blurred alpha. Callers recolour the mask afterwards if
      // they need another colour.
      row[x] = qRgba(0, 0, 0, al);
    }
  }
}

// Least-recently-used cache limited by total cost. order_ keeps keys with the most recent first,
// and each map entry stores its list position.
template <class K, class V, class H = std::hash<K>>
class Lru {
 public:
  explicit Lru(std::size_t budget) : budget_(budget) {}
  V* get(const K& k) {
    auto it = map_.find(k);
    if (it == map_.end()) return nullptr;
    // splice moves the key to the front without invalidating the stored list iterators.
    order_.splice(order_.begin(), order_, it->second.pos);
    return &it->second.value;
  }
  V& put(const K& k, V v, std::size_t cost) {
    order_.push_front(k);
    auto& e = map_[k];
    e = {std::move(v), cost, order_.begin()};
    used_ += cost;
    // Evicts from the back until the cost fits the budget. Because the loop stops at one entry,
    // the newest item stays even when it alone exceeds the budget, so the reference returned below
    // is always valid.
    while (used_ > budget_ && order_.size() > 1) {
      auto last = std::prev(order_.end());
      auto it = map_.find(*last);
      used_ -= it->second.cost;
      map_.erase(it);
      order_.erase(last);
    }
    return map_[k].value;
  }
  template <class Pred>
  void erase_if(Pred pred) {
    // Removes each matching entry from both the map and the order list and subtracts its cost.
    for (auto it = map_.begin(); it != map_.end();) {
      if (pred(it->second.value)) {
        used_ -= it->second.cost;
        order_.erase(it->second.pos);
        it = map_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Entry {
    V value;
    std::size_t cost = 0;
    typename std::list<K>::iterator pos;
  };
  std::size_t budget_, used_ = 0;
  std::list<K> order_;
  std::unordered_map<K, Entry, H> map_;
};

// Six 64-bit words; each cache below packs its own fields into them.
struct Key6 {
  std::uint64_t a, b, c, d, e, f;
  bool operator==(const Key6&) const = default;
};
struct Key6Hash {
  std::size_t operator()(const Key6& k) const {
    std::size_t h = 0;
    for (auto v : {k.a, k.b, k.c, k.d, k.e, k.f}) h ^= std::hash<std::uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

// Quantises a value into whole steps, with negatives counted as 0. For example, q(12.3, 0.5) is
// 25.
std::uint64_t q(float v, float step) { return std::uint64_t(std::llround(std::max(v, 0.f) / step)); }
// Packs the four 8-bit channels into the low 32 bits, with red highest.
std::uint64_t rgba8(Color c) {
  auto b = [](float v) { return std::uint64_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

struct CachedImage {
  QImage image;
  // Image and icon entries track their source's lifetime, so sweep can drop them once the source
  // is gone.
  std::weak_ptr<const void> owner;  // none for shadows
  bool has_owner = false;
};

// Budgets are in bytes: 64u << 20 is 64 MiB. Costs are charged as 4 bytes per cached pixel.
struct Caches {
  Lru<Key6, CachedImage, Key6Hash> shadows{64u << 20};
  Lru<Key6, CachedImage, Key6Hash> images{256u << 20};
  Lru<Key6, CachedImage, Key6Hash> icons{32u << 20};
  Lru<Key6, CachedImage, Key6Hash> fills{48u << 20};
  // Parsed SVG renderers keyed by svg id. The weak pointer lets sweep drop a renderer after its
  // source has expired.
  std::unordered_map<std::uint64_t, std::pair<std::weak_ptr<const void>, std::shared_ptr<QSvgRenderer>>> svgs;
  int frames = 0;

  void sweep() {
    // Sweeps only on every 120th frame. Shadows and fills have no owner, so only the LRU budget
    // removes them.
    if (++frames % 120) return;
    auto dead = [](const CachedImage& c) { return c.has_owner && c.owner.expired(); };
    images.erase_if(dead);
    icons.erase_if(dead);
    for (auto it = svgs.begin(); it != svgs.end();) it = it->second.first.expired() ? svgs.erase(it) : std::next(it);
  }
};

// A function-local static, shared by every renderer and created on first use.
Caches& caches() {
  static Caches c;
  return c;
}

// Cached images are made at their device size: drawn at whole device pixels they take
// the plain blit path instead of a filtered transform.
void blit(QPainter& p, float x, float y, const QImage& img, float scale) {
  const float s = scale;
  // Snaps to the device grid. For example, x = 10.3 at scale 2 gives round(20.6) / 2 = 10.5.
  QPointF at(std::round(x * s) / s, std::round(y * s) / s);
  bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  // Filtering is switched off for the blit and the caller's setting is restored afterwards.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (s == 1) p.drawImage(at, img);
  else p.drawImage(QRectF(at.x(), at.y(), img.width() / s, img.height() / s), img);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

class PainterRenderer : public Renderer {
 public:
  // Inner renderers built for cache images pass top as false, so the sweep runs once per frame and
  // not while a cache is being filled.
  PainterRenderer(QPainter& p, float scale, bool top = true) : p_(p), scale_(scale > 0 ? scale : 1) {
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    if (top) caches().sweep();
  }

  void fill(const Rect& b, const std::optional<Background>& bg, const Border& border, const Shadow& sh) override {
    // Zero, negative or non-finite sizes draw nothing, not even a shadow.
    if (!(b.width > 0) || !(b.height > 0) || !std::isfinite(b.width) || !std::isfinite(b.height)) return;
    if (sh.visible()) shadow(b, border.radius, sh);
    // Rounded, gradient or bordered boxes of moderate size are drawn once and then blitted.
    bool plain = (!bg || std::holds_alternative<Color>(*bg)) && border.radius.is_zero() && !(border.width > 0);
    // Cached only up to 400,000 device pixels. For example, 300 by 200 at scale 2 is 240,000 and
    // is cached. Plain rectangles always draw directly.
    if (!plain && b.width * b.height * scale_ * scale_ <= 400'000.f) {
      cached_fill(b, bg, border);
      return;
    }
    draw_fill(b, bg, border);
  }

  void cached_fill(const Rect& b, const std::optional<Background>& bg, const Border& border) {
    const float s = scale_;
    Radius r = clamp_radius(border.radius, b.width, b.height);
    // bgh folds the background and border into one word, so the key covers the box's whole look.
    std::uint64_t bgh = 0x9e3779b97f4a7c15ULL;
    auto mix = [&](std::uint64_t v) { bgh ^= v + 0x9e3779b97f4a7c15ULL + (bgh << 6) + (bgh >> 2); };
    if (bg) {
      if (auto* c = std::get_if<Color>(&*bg)) mix(rgba8(*c));
      else {
        const auto& g = std::get<Gradient>(*bg);
        // The angle is shifted by 10 before quantising because q treats negatives as 0. Without
        // the shift, every negative angle would collide.
        mix(q(g.angle + 10.f, 0.001f));
        for (const auto& st : g.stops) {
          mix(q(st.offset, 0.001f));
          mix(rgba8(st.color));
        }
      }
    }
    // Border width in device pixels at quarter-pixel steps, packed above the border colour.
    mix((q(border.width * s, 0.25f) << 32) | rgba8(border.color));
    // The cache image has whole device pixels, so the key uses rounded sizes and half-pixel radii.
    int pw = std::max(1, int(std::lround(b.width * s))), ph = std::max(1, int(std::lround(b.height * s)));
    Key6 key{(std::uint64_t(pw) << 32) | std::uint64_t(ph), bgh, (q(r.top_left * s, 0.5f) << 32) | q(r.top_right * s, 0.5f),
             (q(r.bottom_right * s, 0.5f) << 32) | q(r.bottom_left * s, 0.5f), 1, 0};
    CachedImage* hit = caches().fills.get(key);
    if (!hit) {
      QImage img(pw, ph, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.scale(s, s);
        // Calls draw_fill directly rather than fill, so building the cache image never looks up
        // the cache again.
        PainterRenderer inner(ip, s, false);
        // The box is sized as pw / s, so the drawing fills the rounded device size exactly.
        inner.draw_fill({0, 0, pw / s, ph / s}, bg, border);
      }
      hit = &caches().fills.put(key, CachedImage{std::move(img), {}, false}, std::size_t(pw) * std::size_t(ph) * 4);
    }
    blit(p_, b.x, b.y, hit->image, s);
  }

  void draw_fill(const Rect& b, const std::optional<Background>& bg, const Border& border) {
    QPainterPath path;
    bool have_path = false;
    if (bg) {
      // A fully transparent colour is skipped, but gradients are always painted.
      bool visible = !std::holds_alternative<Color>(*bg) || std::get<Color>(*bg).a > 0;
      if (visible) {
        Radius r = clamp_radius(border.radius, b.width, b.height);
        if (r.is_zero() && std::holds_alternative<Color>(*bg)) {
          p_.fillRect(QRectF(b.x, b.y, b.width, b.height), qcolor(std::get<Color>(*bg)));
        } else {
          path = rounded_path(b, border.radius);
          have_path = true;
          p_.fillPath(path, brush_for(*bg, b));
        }
      }
    }
    if (border.width > 0 && border.color.a > 0) {
      // The stroke is centred on a rect inset by half its width, so it lies inside b. For example,
      // a 100 by 40 box with a 4 px border strokes a 96 by 36 rect offset by 2.
      float w = std::min(border.width, std::min(b.width, b.height) / 2);
      Rect inner{b.x + w / 2, b.y + w / 2, b.width - w, b.height - w};
      Radius r = border.radius;
      // Radii shrink by half the width, so the stroke's outer edge follows the box's own corners.
      r = {std::max(r.top_left - w / 2, 0.f), std::max(r.top_right - w / 2, 0.f), std::max(r.bottom_right - w / 2, 0.f),
           std::max(r.bottom_left - w / 2, 0.f)};
      QPen pen(qcolor(border.color));
      pen.setWidthF(w);
      p_.strokePath(rounded_path(inner, r), pen);
    }
    (void)have_path;
  }

  void shadow(const Rect& b, const Radius& radius, const Shadow& sh) {
    // Blur is clamped to 0..200, and a non-finite blur becomes 0.
    const float blur = std::isfinite(sh.blur) ? std::clamp(sh.blur, 0.f, 200.f) : 0.f;
    const float s = scale_;
    Radius r = clamp_radius(radius, b.width, b.height);
    // The key uses the colour made opaque. Its alpha is applied later as opacity, so shadows
    // differing only in alpha share one mask.
    Key6 key{q(b.width * s, 1), q(b.height * s, 1), q(blur * s, 0.5f),
             (q(r.top_left * s, 0.5f) << 32) | q(r.top_right * s, 0.5f),
             (q(r.bottom_right * s, 0.5f) << 32) | q(r.bottom_left * s, 0.5f), rgba8(sh.color.with_alpha(1))};
    CachedImage* hit = caches().shadows.get(key);
    // The margin lets the blur spread past the shape. For example, blur 10 at scale 2 gives 21
    // device pixels on each side.
    const int pad = int(std::ceil(blur * s)) + 1;
    if (!hit) {
      int w = int(key.a) + 2 * pad, h = int(key.b) + 2 * pad;
      // A mask larger than 16 million pixels is not drawn at all.
      if (w <= 0 || h <= 0 || std::int64_t(w) * h > 16'000'000) return;
      QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        Rect shape{float(pad), float(pad), float(key.a), float(key.b)};
        // The shape is drawn in device pixels at the pad offset, and its size comes from the
        // quantised key.
        ip.fillPath(rounded_path(shape, Radius(r.top_left * s, r.top_right * s, r.bottom_right * s, r.bottom_left * s)), Qt::black);
      }
      // A CSS-like blur: the blur radius is about two standard deviations; each of the
      // three box passes then has radius ~ sigma.
      box_blur_alpha(img, int(std::lround(blur * s / 2)));
      Color c = sh.color.with_alpha(1);
      // Black needs no recolouring. Any other colour replaces the colour channels while SourceIn
      // keeps the blurred alpha.
      if (!(c.r == 0 && c.g == 0 && c.b == 0)) {
        QPainter ip(&img);
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(img.rect(), qcolor(c));
      }
      hit = &caches().shadows.put(key, CachedImage{std::move(img), {}, false}, std::size_t(w) * std::size_t(h) * 4);
    }
    p_.save();
    p_.setOpacity(p_.opacity() * std::clamp(sh.color.a, 0.f, 1.f));
    // Shifts back by the pad in logical units, so the shape lands at b plus the shadow offset.
    blit(p_, b.x + sh.offset.x - pad / s, b.y + sh.offset.y - pad / s, hit->image, s);
    p_.restore();
  }

  void text(const TextRun& run, const Rect& bounds, Color color) override {
    text_engine_qt().draw(p_, run, bounds, color);
  }

  void image(const ImageHandle& img, const Rect& b, ContentFit fit, const Radius& radius, float opacity) override {
    // Empty images, empty bounds and zero or negative opacity draw nothing.
    if (img.empty() || !(b.width > 0) || !(b.height > 0) || !(opacity > 0)) return;
    if (!std::isfinite(b.width) || !std::isfinite(b.height)) return;
    const float s = scale_;
    Rect target = fit_rect({float(img.width()), float(img.height())}, b, fit);
    Radius r = clamp_radius(radius, b.width, b.height);
    // The cached copy is the final look: scaled, cropped to the bounds, corners cut.
    Rect shown = target.intersection(b);
    if (shown.width <= 0 || shown.height <= 0) return;
    int pw = std::max(1, int(std::lround(shown.width * s))), ph = std::max(1, int(std::lround(shown.height * s)));
    // Output above 64 million pixels is not drawn.
    if (std::int64_t(pw) * ph > 64'000'000) return;
    // The key holds the image id, the device size, the fit, the radii and the crop offset in
    // device pixels.
    Key6 key{img.id(), (std::uint64_t(pw) << 32) | std::uint64_t(ph), std::uint64_t(fit),
             (q(r.top_left * s, 0.5f) << 32) | q(r.top_right * s, 0.5f),
             (q(r.bottom_right * s, 0.5f) << 32) | q(r.bottom_left * s, 0.5f),
             (q((shown.x - target.x) * s, 1) << 32) | q((shown.y - target.y) * s, 1)};
    CachedImage* hit = caches().images.get(key);
    if (!hit) {
      // Reads the handle's pixels in place for the duration of this block.
      QImage src(img.pixels().data(), int(img.width()), int(img.height()), int(img.width()) * 4,
                 QImage::Format_RGBA8888);
      QImage out(pw, ph, QImage::Format_ARGB32_Premultiplied);
      out.fill(Qt::transparent);
      {
        QPainter ip(&out);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!r.is_zero()) {
          // The clip is b in cache coordinates, so the corners are cut at b's corners even when
          // only part of the picture is kept.
          Rect local{(b.x - shown.x) * s, (b.y - shown.y) * s, b.width * s, b.height * s};
          ip.setClipPath(rounded_path(local, Radius(r.top_left * s, r.top_right * s, r.bottom_right * s, r.bottom_left * s)));
        }
        // The whole fitted picture relative to the visible part. Anything beyond the cache image
        // is cropped.
        QRectF dst((target.x - shown.x) * s, (target.y - shown.y) * s, target.width * s, target.height * s);
        // Large reductions: a smooth pre-scale keeps the picture from aliasing.
        if (dst.width() < src.width() / 2.0 && dst.height() < src.height() / 2.0) {
          // Used only when both sides shrink below half the source size.
          QImage scaled = src.scaled(int(std::ceil(dst.width())), int(std::ceil(dst.height())), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
          ip.drawImage(dst, scaled);
        } else {
          ip.drawImage(dst, src);
        }
      }
      // Tied to the image's lifetime, so sweep drops the entry once the image has expired.
      hit = &caches().images.put(key, CachedImage{std::move(out), img.lifetime(), true}, std::size_t(pw) * std::size_t(ph) * 4);
    }
    p_.save();
    p_.setOpacity(p_.opacity() * std::clamp(opacity, 0.f, 1.f));
    blit(p_, shown.x, shown.y, hit->image, s);
    p_.restore();
  }

  void svg(const SvgHandle& svg, const Rect& b, std::optional<Color> tint, float opacity) override {
    if (svg.empty() || !(b.width > 0) || !(b.height > 0) || !(opacity > 0)) return;
    // Icons wider or taller than 4096 logical pixels are skipped.
    if (!std::isfinite(b.width) || !std::isfinite(b.height) || b.width > 4096 || b.height > 4096) return;
    const float s = scale_;
    int pw = std::max(1, int(std::lround(b.width * s))), ph = std::max(1, int(std::lround(b.height * s)));
    // The key holds the svg id, the device size, and the opaque tint or a fixed marker for
    // untinted icons. Tint alpha is applied later as opacity.
    Key6 key{svg.id(), (std::uint64_t(pw) << 32) | std::uint64_t(ph), tint ? rgba8(tint->with_alpha(1)) : 0xFFFFFFFFFFULL,
             0, 0, 0};
    CachedImage* hit = caches().icons.get(key);
    if (!hit) {
      // The parsed renderer is cached separately from the rasters, so a new size reuses the parse.
      auto& entry = caches().svgs[svg.id()];
      if (!entry.second) {
        entry.first = svg.lifetime();
        entry.second = std::make_shared<QSvgRenderer>(QByteArray::fromStdString(svg.text()));
      }
      QImage out(pw, ph, QImage::Format_ARGB32_Premultiplied);
      out.fill(Qt::transparent);
      {
        QPainter ip(&out);
        ip.setRenderHint(QPainter::Antialiasing);
        // An invalid SVG leaves a transparent image, which is still cached.
        if (entry.second->isValid()) entry.second->render(&ip, QRectF(0, 0, pw, ph));
        if (tint) {
          // The drawing's coverage becomes a mask filled with the tint.
          ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
          ip.fillRect(out.rect(), qcolor(tint->with_alpha(1)));
        }
      }
      hit = &caches().icons.put(key, CachedImage{std::move(out), svg.lifetime(), true}, std::size_t(pw) * std::size_t(ph) * 4);
    }
    p_.save();
    // Opacity is multiplied by the tint's alpha.
    float a = std::clamp(opacity, 0.f, 1.f) * (tint ? std::clamp(tint->a, 0.f, 1.f) : 1.f);
    p_.setOpacity(p_.opacity() * a);
    blit(p_, b.x, b.y, hit->image, s);
    p_.restore();
  }

  void path(const Path& path, std::optional<Color> fill, std::optional<Stroke> stroke) override {
    QPainterPath qp;
    append_path(qp, path);
    // Fill and stroke are independent, and a stroke of width 0 or less is skipped.
    if (fill) p_.fillPath(qp, qcolor(*fill));
    if (stroke && stroke->width > 0) {
      QPen pen(qcolor(stroke->color));
      pen.setWidthF(stroke->width);
      pen.setJoinStyle(Qt::RoundJoin);
      pen.setCapStyle(Qt::RoundCap);
      p_.strokePath(qp, pen);
    }
  }

  void editor(const detail::TextEditorDocument& doc, const EditorPaint& paint) override { draw_editor(p_, doc, paint); }

  // Saves the painter state; pop_clip restores it, so the two calls must be paired. IntersectClip
  // makes nested clips narrow the existing one.
  void push_clip(const Rect& b, const Radius& radius) override {
    p_.save();
    Radius r = clamp_radius(radius, b.width, b.height);
    if (r.is_zero()) p_.setClipRect(QRectF(b.x, b.y, std::max(b.width, 0.f), std::max(b.height, 0.f)), Qt::IntersectClip);
    else p_.setClipPath(rounded_path(b, r), Qt::IntersectClip);
  }
  void pop_clip() override { p_.restore(); }
  // Multiplies the current opacity rather than replacing it. A non-finite value counts as 1.
  // pop_opacity restores the saved state.
  void push_opacity(float o) override {
    p_.save();
    p_.setOpacity(p_.opacity() * (std::isfinite(o) ? std::clamp(o, 0.f, 1.f) : 1.f));
  }
  void pop_opacity() override { p_.restore(); }
  TextEngine& text_engine() override { return text_engine_qt(); }

 private:
  QPainter& p_;
  float scale_;
};

}  // namespace

// The renderer created here sweeps the caches once, as a top-level renderer.
std::unique_ptr<Renderer> make_painter_renderer(QPainter& painter, float device_scale) {
  return std::make_unique<PainterRenderer>(painter, device_scale);
}

}  // namespace ui::qt
