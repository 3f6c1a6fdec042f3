// Text measurement and drawing with Qt: fractional pixel sizes go through point sizes at
// a fixed logical DPI; the same QTextLayout measures and paints.
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QTextLine>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "ui/length.hpp"
#include "ui/qt_bridge.hpp"

namespace ui::qt {

namespace {

// Key owns a copy of the text so a cached layout outlives the caller's string; width holds the
// quantised max width, -1 when unbounded.
struct Key {
  std::string text;
  Font font;
  float size, line_height, width;
  Wrapping wrap;
  bool operator==(const Key&) const = default;
};
// Looked up without copying the text.
struct KeyView {
  std::string_view text;
  Font font;
  float size, line_height, width;
  Wrapping wrap;
};
// Both Key and KeyView go through view(), and with KeyHash both are marked transparent, so the
// cache is probed with a KeyView over the caller's string_view and a std::string is built only on
// a miss.
struct KeyEq {
  using is_transparent = void;
  static KeyView view(const Key& k) { return {k.text, k.font, k.size, k.line_height, k.width, k.wrap}; }
  static KeyView view(const KeyView& k) { return k; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    KeyView x = view(a), y = view(b);
    return x.text == y.text && x.font == y.font && x.size == y.size && x.line_height == y.line_height &&
           x.width == y.width && x.wrap == y.wrap;
  }
};
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(const Key& k) const { return (*this)(KeyEq::view(k)); }
  std::size_t operator()(const KeyView& k) const {
    // Each field is folded into h in turn, so fields with equal values in a different order still
    // hash differently.
    std::size_t h = std::hash<std::string_view>()(k.text);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    // Weight values stay below 1000, so family * 1000 + weight differs for every family and weight
    // pair.
    mix(std::size_t(k.font.family) * 1000 + std::size_t(k.font.weight));
    mix(std::hash<float>()(k.size));
    mix(std::hash<float>()(k.line_height));
    mix(std::hash<float>()(k.width));
    mix(std::size_t(k.wrap));
    return h;
  }
};

struct Shaped {
  std::unique_ptr<QTextLayout> layout;
  Size size;
  std::vector<float> line_widths;
  float k = 1;  // the layout is made at k times the size and drawn scaled by 1/k
};

// Qt rounds font sizes to whole pixels; a fractional size is laid out at a multiple
// that is whole and drawn scaled down, so 12.5 px really is 12.5 px.
float size_multiple(float px) {
  // Picks the smallest of 1, 2, 4 or 8 that makes the size whole: 12.5 px gives 2 (25 px). 12.3 px
  // fits none of them and gets 8 (98.4 px), which font() then rounds to 98.
  for (float k : {1.f, 2.f, 4.f, 8.f})
    if (std::abs(px * k - std::round(px * k)) < 1e-3f) return k;
  return 8.f;
}

float quantise_width(float w) {
  // Widths snap to the nearest quarter pixel so nearly equal widths share one cache entry: 100.13
  // becomes 100.25. Negative widths become 0; infinite, NaN or widths above 1e6 become -1, meaning
  // no wrapping.
  if (!std::isfinite(w) || w > 1e6f) return -1;  // unbounded
  return std::round(std::max(w, 0.f) * 4) / 4;
}

}  // namespace

struct TextEngineQt::Impl {
  double dpi = 96;
  std::unordered_map<Key, Shaped, KeyHash, KeyEq> cache;
  std::unordered_map<std::uint64_t, QFont> fonts;
  // QTextLayout takes its font metrics from this paint device, so its dots per metre fix the DPI
  // at which sizes are resolved.
  QImage reference{1, 1, QImage::Format_ARGB32_Premultiplied};

  void set_dpi(double d) {
    dpi = d > 0 ? d : 96;
    // At 96 DPI this is 3780 dots per metre.
    int dpm = int(std::lround(dpi / 0.0254));
    reference.setDotsPerMeterX(dpm);
    reference.setDotsPerMeterY(dpm);
    // Shaped sizes depend on the DPI, so every cached layout and font is dropped.
    cache.clear();
    fonts.clear();
  }

  const QFont& font(Font f, float px) {
    std::uint32_t bits;
    std::memcpy(&bits, &px, sizeof bits);
    // The float's bit pattern fills the high 32 bits, family sits from bit 16 and the 16-bit
    // weight fills the low bits. Sizes that compare equal but differ in bits, such as 0 and -0,
    // get separate entries.
    std::uint64_t k = (std::uint64_t(bits) << 32) | (std::uint64_t(f.family) << 16) | std::uint64_t(f.weight);
    auto it = fonts.find(k);
    if (it != fonts.end()) return it->second;
    QFont q;
    if (f.family == Family::Mono) q.setFamilies({"Noto Sans Mono", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"});
    else q.setFamilies({"Noto Sans", "Noto Sans CJK JP"});
    q.setWeight(QFont::Weight(int(f.weight)));
    // Qt takes whole pixels only, at least 1, which is why shape() passes size times k.
    q.setPixelSize(std::max(1, int(std::lround(px))));
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(true);
    return fonts.emplace(k, q).first->second;
  }

  // The returned reference lasts only until a later call misses with more than 8192 entries
  // cached, because that call empties the whole cache.
  Shaped& shape(const TextRun& run, float max_width) {
    KeyView probe{run.text, run.font, run.size, run.line_height, quantise_width(max_width), run.wrapping};
    auto it = cache.find(probe);
    if (it != cache.end()) return it->second;
    Key key{std::string(run.text), run.font, run.size, run.line_height, probe.width, run.wrapping};
    if (cache.size() > 8192) cache.clear();
    Shaped s;
    QString text = QString::fromUtf8(run.text.data(), qsizetype(run.text.size()));
    // A newline becomes a line separator, so QTextLayout breaks there inside its single paragraph.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    s.k = size_multiple(run.size);
    const float k = s.k;
    s.layout = std::make_unique<QTextLayout>(text, font(run.font, run.size * k), &reference);
    QTextOption opt;
    // Wraps only for Word wrapping with a bounded width; breaking anywhere splits a word longer
    // than the line.
    opt.setWrapMode(run.wrapping == Wrapping::Word && key.width >= 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                                    : QTextOption::NoWrap);
    opt.setUseDesignMetrics(true);
    s.layout->setTextOption(opt);
    s.layout->setCacheEnabled(true);
    const float lh = run.size * run.line_height * k;
    // The half pixel of slack covers quantise_width rounding down by up to an eighth of a pixel,
    // so a line that fit the requested width is not broken. Unbounded layouts get 1e7.
    const float line_width = key.width >= 0 ? (key.width + 0.5f) * k : 1e7f;
    float y = 0, widest = 0;
    s.layout->beginLayout();
    // The guard caps the layout at 100000 lines, so the loop always ends.
    for (int guard = 0; guard < 100000; ++guard) {
      QTextLine line = s.layout->createLine();
      if (!line.isValid()) break;
      line.setLineWidth(line_width);
      // Half-leading: the font's own line box centred in the line height.
      float natural = float(line.ascent() + line.descent());
      // Example: size 16, line height 1.3 and k 1 give lh 20.8; with a natural height of 18.6 the
      // line sits 1.1 px down.
      line.setPosition(QPointF(0, y + (lh - natural) / 2));
      // Widths are kept in caller pixels by dividing out k.
      float w = float(line.naturalTextWidth()) / k;
      s.line_widths.push_back(w);
      widest = std::max(widest, w);
      y += lh;
    }
    s.layout->endLayout();
    // Text that produced no lines still reports one line of height.
    if (s.line_widths.empty()) y = lh;
    // Width is rounded up to the next hundredth of a pixel; height is scaled back by k.
    s.size = {std::ceil(widest * 100) / 100, y / k};
    return cache.emplace(std::move(key), std::move(s)).first->second;
  }
};

TextEngineQt::TextEngineQt() : impl_(std::make_unique<Impl>()) {
  double d = 96;
  // Uses the primary screen's logical DPI, or 96 when there is no screen.
  if (auto* screen = QGuiApplication::primaryScreen()) d = screen->logicalDotsPerInchY();
  impl_->set_dpi(d);
}
TextEngineQt::~TextEngineQt() = default;

void TextEngineQt::set_dpi(double dpi) {
  // Changes of 0.01 or less are ignored, so repeating the same DPI keeps the caches.
  if (std::abs(dpi - impl_->dpi) > 0.01) impl_->set_dpi(dpi);
}
double TextEngineQt::dpi() const { return impl_->dpi; }
QFont TextEngineQt::font(Font f, float px) const { return impl_->font(f, px); }

Size TextEngineQt::measure(const TextRun& run, float max_width) {
  // Empty text is one line high and zero wide, with no layout made.
  if (run.text.empty()) return {0, run.size * run.line_height};
  return impl_->shape(run, max_width).size;
}

void TextEngineQt::draw(QPainter& p, const TextRun& run, const Rect& b, Color c) {
  // Nothing is drawn for empty text or for colours with alpha of zero or less.
  if (run.text.empty() || c.a <= 0) return;
  // Uses the box width only for Word wrapping, so a run measured at that width reuses its cached
  // layout.
  Shaped& s = impl_->shape(run, run.wrapping == Wrapping::Word ? b.width : kInfinity);
  p.setPen(QColor::fromRgbF(c.r, c.g, c.b, std::clamp(c.a, 0.f, 1.f)));
  const float k = s.k;
  // When k is not 1 the painter moves to the box corner and shrinks by 1/k, so offsets are given
  // in layout units (dx * k); otherwise lines are drawn at b.x + dx.
  if (k != 1) {
    p.save();
    p.translate(b.x, b.y);
    p.scale(1 / k, 1 / k);
  }
  for (int i = 0; i < s.layout->lineCount(); ++i) {
    QTextLine line = s.layout->lineAt(i);
    float room = b.width - s.line_widths[std::size_t(i)];
    // Example: box width 100, line width 60, centred: room 40, dx 20; End gives dx 40.
    float dx = run.align_x == Alignment::Start ? 0 : run.align_x == Alignment::Center ? room / 2 : room;
    if (k != 1) line.draw(&p, QPointF(dx * k, 0));
    else line.draw(&p, QPointF(b.x + dx, b.y));
  }
  if (k != 1) p.restore();
}

TextEngineQt& text_engine_qt() {
  // Substitutions are registered before the engine is first built; the engine is a function-local
  // static created on the first call.
  ensure_fonts_registered();
  static TextEngineQt engine;
  return engine;
}

void ensure_fonts_registered() {
  // Japanese falls back to Noto Sans CJK JP at the same weight, wherever a font is
  // resolved (also inside text documents, which keep only the first family).
  static const bool once = [] {
    // The lambda runs once per process, so substitutions are inserted only once.
    QFont::insertSubstitutions("Noto Sans", {"Noto Sans CJK JP"});
    QFont::insertSubstitutions("Noto Sans Mono", {"Noto Sans Mono CJK JP", "Noto Sans CJK JP"});
    return true;
  }();
  (void)once;
}

}  // namespace ui::qt
