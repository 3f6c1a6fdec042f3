#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "bubble/bubble_layout.hpp"
#include "ui/recording_renderer.hpp"

namespace {

using fg::BubbleBand;
using fg::BubbleLine;
using fg::BubbleToken;

// Deterministic widths: 0.6 x size per Latin character, 1.0 x size per CJK one.
ui::ApproxTextEngine g_engine;

class BubbleLayout : public ::testing::Test {
 protected:
  void SetUp() override { fg::set_glyph_measure_engine(&g_engine); }
};

BubbleToken W(const char* s) { return BubbleToken::word(s); }
const BubbleToken SP = BubbleToken::space();
const BubbleToken NL = BubbleToken::newline();

TEST_F(BubbleLayout, TokenizerFollowsJapaneseBreakingRules) {
  struct Case {
    const char* text;
    std::vector<BubbleToken> tokens;
  };
  const Case cases[] = {
      {"（あ）", {W("（あ）")}},
      {"今日は。", {W("今"), W("日"), W("は。")}},
      {"Hello world", {W("Hello"), SP, W("world")}},
      {"漢字abc", {W("漢"), W("字"), W("abc")}},
      {"abc漢字", {W("abc"), W("漢"), W("字")}},
      {"  a\n\n b", {W("a"), NL, NL, SP, W("b")}},
      {"\nx", {NL, W("x")}},
      {"「はい」ちょっと", {W("「は"), W("い」"), W("ちょっ"), W("と")}},
      {"a\u3000\t b", {W("a"), SP, W("b")}},
      {"ええ…！？", {W("え"), W("え…！？")}},
      {"", {}},
      {" \t ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fg::tokenize_bubble_text(c.text), c.tokens) << c.text;
}

TEST_F(BubbleLayout, OneLineIsCentredInTheRectangle) {
  auto tokens = fg::tokenize_bubble_text("あい");
  auto lines = fg::layout_bubble_text(tokens, {}, 1, 100, 80, 10, 12);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<BubbleLine>{{"あい", 50, 40}}));
}

TEST_F(BubbleLayout, WithoutBandsTheLineSpansTheWidthLessTheInsets) {
  // "ab" is 12 px at size 10; the insets are 3 px each side.
  auto tokens = fg::tokenize_bubble_text("ab");
  EXPECT_TRUE(fg::layout_bubble_text(tokens, {}, 1, 18, 40, 10, 12));
  EXPECT_FALSE(fg::layout_bubble_text(tokens, {}, 1, 17.9f, 40, 10, 12));
  // Too long for one line, the word is split by characters.
  auto two = fg::layout_bubble_text(tokens, {}, 2, 17.9f, 40, 10, 12);
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[0].text, "a");
  EXPECT_EQ((*two)[1].text, "b");
  EXPECT_FLOAT_EQ((*two)[0].y, 14);
  EXPECT_FLOAT_EQ((*two)[1].y, 26);
}

TEST_F(BubbleLayout, LinesFollowTheBandUnderThem) {
  // A narrow, off-centre top band and a full-width bottom band.
  const BubbleBand bands[] = {{0.2f, 0.6f}, {0.0f, 1.0f}};
  auto tokens = fg::tokenize_bubble_text("ab cdefgh");
  auto lines = fg::layout_bubble_text(tokens, bands, 2, 100, 24, 10, 12);
  ASSERT_TRUE(lines);
  // The space after "ab" stays at the end of the first line.
  EXPECT_EQ(*lines, (std::vector<BubbleLine>{{"ab ", 40, 6}, {"cdefgh", 50, 18}}));
  // On one line the text meets both bands and only the narrow one's room counts.
  EXPECT_FALSE(fg::layout_bubble_text(tokens, bands, 1, 100, 24, 10, 12));
}

TEST_F(BubbleLayout, EmptyOrInvertedBandsLeaveNoRoom) {
  const BubbleBand empty[] = {{0.5f, 0.5f}};
  const BubbleBand inverted[] = {{0.8f, 0.2f}};
  auto tokens = fg::tokenize_bubble_text("あ");
  EXPECT_FALSE(fg::layout_bubble_text(tokens, empty, 1, 100, 40, 10, 12));
  EXPECT_FALSE(fg::layout_bubble_text(tokens, inverted, 1, 100, 40, 10, 12));
}

TEST_F(BubbleLayout, BreaksAndEmptyLines) {
  // A trailing pair of line breaks needs two lines; the empty one is dropped and the
  // remaining line moves back to the middle.
  auto trailing = fg::tokenize_bubble_text("あ\n\n");
  EXPECT_FALSE(fg::layout_bubble_text(trailing, {}, 1, 100, 60, 10, 12));
  auto two = fg::layout_bubble_text(trailing, {}, 2, 100, 60, 10, 12);
  ASSERT_TRUE(two);
  EXPECT_EQ(*two, (std::vector<BubbleLine>{{"あ", 50, 30}}));

  // An empty line between two words stays; the space after a break is dropped.
  auto inner = fg::layout_bubble_text(fg::tokenize_bubble_text("  a\n\n b"), {}, 3, 100, 36, 10, 12);
  ASSERT_TRUE(inner);
  ASSERT_EQ(inner->size(), 3u);
  EXPECT_EQ((*inner)[0].text, "a");
  EXPECT_EQ((*inner)[1].text, "");
  EXPECT_EQ((*inner)[2].text, "b");

  // More lines than needed: the block is re-centred on the lines kept.
  auto spare = fg::layout_bubble_text(fg::tokenize_bubble_text("あ"), {}, 3, 100, 36, 10, 12);
  ASSERT_TRUE(spare);
  EXPECT_EQ(*spare, (std::vector<BubbleLine>{{"あ", 50, 18}}));

  // Nothing visible never fits.
  for (const char* text : {"", "   ", "\n"})
    EXPECT_FALSE(fg::layout_bubble_text(fg::tokenize_bubble_text(text), {}, 1, 100, 36, 10, 12)) << text;
}

TEST_F(BubbleLayout, FitStartsFromTheTextBoxAndIsClamped) {
  // 100 x 100 shown pixels with 4 characters: 0.85 x sqrt(10000 / 4) = 42.5.
  auto big = fg::fit_bubble_text("あいうえ", 50, 50, 2, 1000, 1000, {});
  EXPECT_FLOAT_EQ(big.font_size, 42.5f);
  EXPECT_EQ(big.lines, (std::vector<BubbleLine>{{"あいうえ", 500, 500}}));
  EXPECT_FLOAT_EQ(fg::fit_bubble_text("あ", 1000, 1000, 1, 2000, 2000, {}).font_size, 48);
  EXPECT_FLOAT_EQ(fg::fit_bubble_text("あいうえおかきく", 4, 4, 1, 2000, 2000, {}).font_size, 6);
}

TEST_F(BubbleLayout, FitShrinksUntilTheTextFitsAndPrefersFewerLines) {
  // Start at 48 (the box is large); 10 characters in a 100 x 100 bubble.
  auto fitted = fg::fit_bubble_text("あいうえおかきくけこ", 400, 400, 1, 100, 100, {});
  // The result is one of the sizes of the search: 48 x 0.92^k.
  float k = std::log(fitted.font_size / 48.0f) / std::log(0.92f);
  EXPECT_NEAR(k, std::round(k), 1e-3);
  ASSERT_FALSE(fitted.lines.empty());
  float pad = 0.3f * fitted.font_size;
  std::string joined;
  for (const auto& line : fitted.lines) {
    // Each line of CJK characters fits between the insets.
    std::size_t chars = 0;
    for (unsigned char b : line.text) chars += (b & 0xC0) != 0x80;
    EXPECT_LE(chars * fitted.font_size, 100 - 2 * pad + 1e-3);
    joined += line.text;
  }
  EXPECT_EQ(joined, "あいうえおかきくけこ");
  // One size up, the text did not fit in any number of lines.
  float larger = fitted.font_size / 0.92f;
  auto tokens = fg::tokenize_bubble_text("あいうえおかきくけこ");
  int m = int(100 / (larger * 1.2f));
  for (int lines = 1; lines <= m; ++lines)
    EXPECT_FALSE(fg::layout_bubble_text(tokens, {}, lines, 100, 100, larger, larger * 1.2f)) << lines;

  // A short text in a tall bubble stays on one line.
  auto one = fg::fit_bubble_text("あい", 100, 100, 1, 200, 400, {});
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_FLOAT_EQ(one.lines[0].y, 200);
}

TEST_F(BubbleLayout, FitFallsBackToTheSmallestSizeOverTheFullWidth) {
  // Shorter than one line at 6 px, under a narrow band: the fallback ignores the band.
  const BubbleBand narrow[] = {{0.45f, 0.55f}};
  auto fitted = fg::fit_bubble_text("あい", 10, 10, 1, 100, 5, narrow);
  EXPECT_FLOAT_EQ(fitted.font_size, 6);
  EXPECT_EQ(fitted.lines, (std::vector<BubbleLine>{{"あい", 50, 2.5f}}));

  // Not even one character fits between the insets at 6 px.
  auto none = fg::fit_bubble_text("あ", 10, 10, 1, 9, 100, {});
  EXPECT_TRUE(none.lines.empty());
  EXPECT_FLOAT_EQ(none.font_size, 6);

  for (const char* text : {"", " \n "}) {
    auto empty = fg::fit_bubble_text(text, 100, 100, 1, 100, 100, {});
    EXPECT_TRUE(empty.lines.empty()) << text;
    EXPECT_FLOAT_EQ(empty.font_size, 6) << text;
  }
}

TEST_F(BubbleLayout, BadNumbersGiveNoLinesInsteadOfHanging) {
  float nan = std::nanf("");
  for (auto [w, h] : {std::pair{nan, 100.f}, {100.f, nan}, {0.f, 0.f}, {-5.f, -5.f}}) {
    auto fitted = fg::fit_bubble_text("あい", nan, 10, 1, w, h, {});
    EXPECT_FLOAT_EQ(fitted.font_size, 6);
  }
}

TEST_F(BubbleLayout, LayoutCacheIsEmptiedWholeWhenFull) {
  const BubbleBand band[] = {{0.0f, 1.0f}};
  auto first = fg::fit_bubble_text("かな", 20, 20, 1, 80, 40, band);
  std::size_t base = fg::detail::bubble_layout_cache_size();
  EXPECT_EQ(fg::fit_bubble_text("かな", 20, 20, 1, 80, 40, band), first);
  EXPECT_EQ(fg::detail::bubble_layout_cache_size(), base);  // a hit adds nothing
  // Band edges are part of the key.
  const BubbleBand other[] = {{0.1f, 1.0f}};
  fg::fit_bubble_text("かな", 20, 20, 1, 80, 40, other);
  EXPECT_EQ(fg::detail::bubble_layout_cache_size(), base + 1);

  for (int i = 0; fg::detail::bubble_layout_cache_size() < 4096; ++i)
    fg::fit_bubble_text("あ", 10, 10, 1, 50.0f + float(i) * 0.25f, 20, {});
  fg::fit_bubble_text("あ", 10, 10, 1, 49, 20, {});
  EXPECT_EQ(fg::detail::bubble_layout_cache_size(), 1u);
}

// Advances are cached per thread and never emptied, so engines with odd answers run on
// threads of their own.
class FixedEngine : public ui::TextEngine {
 public:
  explicit FixedEngine(float width) : width_(width) {}
  ui::Size measure(const ui::TextRun&, float) override { return {width_, 10}; }

 private:
  float width_;
};

TEST_F(BubbleLayout, GlyphAdvanceMeasuresOnceAndFallsBackForEmptyGlyphs) {
  EXPECT_FLOAT_EQ(fg::glyph_advance(U'a'), 0.6f);
  EXPECT_FLOAT_EQ(fg::glyph_advance(U'字'), 1.0f);
  for (float width : {0.0f, -1.0f, std::nanf("")}) {
    std::thread([width] {
      FixedEngine engine(width);
      fg::set_glyph_measure_engine(&engine);
      EXPECT_FLOAT_EQ(fg::glyph_advance(U'あ'), 1.0f);
      EXPECT_FLOAT_EQ(fg::glyph_advance(U'x'), 0.55f);
      fg::set_glyph_measure_engine(nullptr);
    }).join();
  }
  std::thread([] {
    FixedEngine first(32);
    fg::set_glyph_measure_engine(&first);
    EXPECT_FLOAT_EQ(fg::glyph_advance(U'q'), 0.5f);
    FixedEngine second(64);
    fg::set_glyph_measure_engine(&second);
    EXPECT_FLOAT_EQ(fg::glyph_advance(U'q'), 0.5f);  // cached
    fg::set_glyph_measure_engine(nullptr);
  }).join();
}

}  // namespace
