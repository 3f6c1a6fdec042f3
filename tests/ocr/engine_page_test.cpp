/*
 * Tests the page-level OCR path: ordering boxes and merging those that share a bubble, a whole
 * recognise_page run driven by scripted model sessions, and runs on the small generated models
 * that make_tiny_models writes before each load. Scripted sessions replace the detector, encoder
 * and decoder, so a failure can be placed on exactly the second region of a page. run_ocr is
 * checked for refusing short buffers before it builds an engine. ocr_page is checked for passing
 * on the image loader's error text unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/test_env.hpp"
#include "engine_models.hpp"
#include "manga/decode.hpp"
#include "ocr/engine.hpp"
#include "ocr/model_files.hpp"
#include "ocr/ocr_page.hpp"
#include "ocr/recognition.hpp"
#include "support/program_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Only position and size vary; the fifth member is left empty and the sixth is white.
fg::Bubble bubble(float x, float y, float w, float h) { return {x, y, w, h, {}, {255, 255, 255}}; }

// With no bubble given the box has none, which the merge cases use for a box that can never join
// another.
fg::OcrBox box(float x, float y, float w, float h, std::string text, std::optional<fg::Bubble> b = {}) {
    fg::OcrBox o;
    o.x = x, o.y = y, o.w = w, o.h = h;
    o.text = std::move(text);
    o.bubble = std::move(b);
    return o;
}

// Reduces results to their texts in output order, so expectations check ordering and merged text
// and not geometry.
std::vector<std::string> texts(const std::vector<fg::OcrBox>& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
}

TEST(OcrPageBoxes, OrderedByRightEdgeRightToLeftAndStableOnTies) {
    // Right edges are a 10, b 60, c 60 and d 15, so the order is b and c (tied at 60, kept in
    // input order), then d, then a.
    auto out = fg::order_and_merge_boxes({box(0, 0, 10, 5, "a"), box(50, 0, 10, 5, "b"),
                                          box(20, 0, 40, 5, "c"), box(5, 0, 10, 5, "d")});
    EXPECT_EQ(texts(out), (std::vector<std::string>{"b", "c", "d", "a"}));
}

TEST(OcrPageBoxes, BoxesSharingABubbleMergeRightHandTextFirst) {
    struct Case {
        const char* what;
        std::vector<fg::OcrBox> in;
        std::vector<std::string> texts;
    };
    // Overlap is measured against the smaller bubble's area and must exceed 0.8. Bubbles at x 0
    // and x 5 share 95x100 of 10000, which is 0.95 and merges. Offsets of 20 share 8000, exactly
    // 0.8, and stay apart. A 10x10 bubble inside a 100x100 one gives 1.0. In the last case the
    // right edges are 90, 310 and 80. So "0" (no bubble) comes first, "1" second, and "2" joins
    // "1" only.
    const Case cases[] = {
        {"overlap above 0.8 of the smaller bubble",
         {box(10, 10, 20, 20, "左", bubble(0, 0, 100, 100)), box(60, 10, 20, 20, "右", bubble(5, 0, 100, 100))},
         {"右左"}},
        {"overlap of exactly 0.8 stays apart",
         {box(10, 10, 20, 20, "a", bubble(0, 0, 100, 100)), box(60, 10, 20, 20, "b", bubble(20, 0, 100, 100))},
         {"b", "a"}},
        {"touching bubbles do not overlap",
         {box(10, 10, 20, 20, "a", bubble(0, 0, 10, 10)), box(60, 10, 20, 20, "b", bubble(10, 0, 10, 10))},
         {"b", "a"}},
        {"a box without a bubble never merges",
         {box(10, 10, 20, 20, "a"), box(60, 10, 20, 20, "b", bubble(0, 0, 100, 100))},
         {"b", "a"}},
        {"a small bubble inside a large one counts against the smaller",
         {box(10, 10, 5, 5, "s", bubble(10, 10, 10, 10)), box(60, 10, 20, 20, "L", bubble(0, 0, 100, 100))},
         {"Ls"}},
        {"joins the first matching box only",
         {box(80, 0, 10, 10, "1", bubble(0, 0, 100, 100)), box(300, 0, 10, 10, "0"),
          box(70, 0, 10, 10, "2", bubble(0, 0, 100, 100))},
         {"0", "12"}},
    };
    // Each case runs on its own input; the description names the failing case.
    for (const auto& c : cases) EXPECT_EQ(texts(fg::order_and_merge_boxes(c.in)), c.texts) << c.what;

    // The union of a (x 10..30, y 40..70) and b (x 60..80, y 10..30) is x 10, y 10, w 70, h 60.
    // Text is right-hand first, so it reads "ba".
    auto merged = fg::order_and_merge_boxes(
        {box(10, 40, 20, 30, "a", bubble(0, 0, 100, 100)), box(60, 10, 20, 20, "b", bubble(5, 0, 100, 100))});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0], box(10, 10, 70, 60, "ba", bubble(5, 0, 100, 100)));  // keeps its own bubble
}

// Scripted sessions for a page whose second region fails to decode.
struct Blocks : fg::ModelSession {
    std::expected<std::vector<float>, std::string> run(std::span<const fg::ModelInput>, const char*) override {
        // Each call gives the same two seven-value rows, both with 0.9 in the fifth slot, so the
        // page always has two regions whatever the input.
        return std::vector<float>{300, 200, 100, 200, 0.9f, 0, 0, 700, 500, 60, 300, 0.9f, 0, 0};
    }
};
struct Hidden : fg::ModelSession {
    std::expected<std::vector<float>, std::string> run(std::span<const fg::ModelInput>, const char*) override {
        // Gives kHiddenValues zeros whatever the image, which is enough for the decoder below.
        return std::vector<float>(fg::kHiddenValues, 0.0f);
    }
};
struct FailsOnSecondRegion : fg::ModelSession {
    int regions = 0;
    std::expected<std::vector<float>, std::string> run(std::span<const fg::ModelInput> in, const char*) override {
        // A one-token input marks the first decoding step of a region, so it is counted as a new
        // region.
        const std::size_t n = in[0].ints.size();
        // The second region fails at its first step, after the first region has fully decoded.
        if (n == 1 && ++regions == 2) return std::unexpected(std::string("decoder failed"));
        std::vector<float> logits(n * fg::kLogitsWidth, 0.0f);
        // Only the last row is set. The first step favours index 4, which the test's vocab maps to
        // テ, and every later step favours index 3.
        logits[(n - 1) * fg::kLogitsWidth + (n == 1 ? 4 : 3)] = 1.0f;
        return logits;
    }
};

TEST(OcrPage, FirstModelFailureEndsThePageAndDropsItsBoxes) {
    fg::OcrEngine engine;
    engine.detector = std::make_unique<Blocks>();
    engine.encoder = std::make_unique<Hidden>();
    engine.decoder = std::make_unique<FailsOnSecondRegion>();
    engine.vocab = {"", "", "", "", "テ"};
    fg::PageImage page{1024, 1024, std::vector<std::uint8_t>(1024 * 1024 * 4, 255)};
    // Although the first region succeeded, the page result is only the error; no partial boxes
    // come back.
    auto result = fg::recognise_page(engine, page);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "decoder failed");
}

TEST(OcrPage, RegionsWithoutTextYieldNoBoxes) {
    auto models = fgtest::temp_dir("models");
    ASSERT_TRUE(fgtest::make_tiny_models(models, "--tokens 9"));  // an ideographic space only
    auto engine = fg::load_ocr_engine(models);
    ASSERT_TRUE(engine) << engine.error();
    fg::PageImage page{600, 600, std::vector<std::uint8_t>(600 * 600 * 4, 255)};
    auto boxes = fg::recognise_page(*engine, page);
    ASSERT_TRUE(boxes) << boxes.error();
    // The only token the generated decoder emits is an ideographic space, so regions are found but
    // none yields a box.
    EXPECT_TRUE(boxes->empty());
}

TEST(OcrPage, ShortBufferIsRefusedBeforeTheEngineIsTouched) {
    // A 4x4 page needs 4*4*4 = 64 bytes, so 63 is refused.
    auto short_by_one = fg::run_ocr(4, 4, std::vector<std::uint8_t>(63));
    ASSERT_FALSE(short_by_one);
    EXPECT_EQ(short_by_one.error(), "RGBA buffer does not match dimensions");
    // The claimed size times 4 overflows, and that is refused with the same message as a short
    // buffer.
    auto overflowing = fg::run_ocr(0xFFFFFFFFu, 0xFFFFFFFFu, std::vector<std::uint8_t>(16));
    ASSERT_FALSE(overflowing);
    EXPECT_EQ(overflowing.error(), "RGBA buffer does not match dimensions");
    auto folder = fg::program_folder();
    ASSERT_TRUE(folder);
    // The models folder is still absent, so neither refusal went as far as building an engine.
    EXPECT_FALSE(fs::exists(*folder / "models"));  // no build was attempted
    // A zero-width page needs no bytes and succeeds with no boxes.
    auto empty = fg::run_ocr(0, 10, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(OcrPage, WholePageWithStandInModelsGivesColouredBoxesRightToLeft) {
    auto models = fg::models_folder();
    ASSERT_TRUE(models);
    ASSERT_TRUE(fgtest::make_tiny_models(*models));
    // Exactly sized and with extra bytes: both work the same.
    for (std::size_t extra : {std::size_t{0}, std::size_t{9}}) {
        std::vector<std::uint8_t> rgba(1024 * 1024 * 4 + extra, 255);
        // run_ocr finds the models generated in models_folder() and builds its engine from them.
        // Bytes past width*height*4 are accepted.
        auto boxes = fg::run_ocr(1024, 1024, std::move(rgba));
        ASSERT_TRUE(boxes) << boxes.error();
        ASSERT_EQ(boxes->size(), 2u);
        // 658 and 238 are the left edges of the two widened detector regions. Here the right-hand
        // one is listed first.
        EXPECT_EQ((*boxes)[0].x, 658.0f);  // the right-hand region comes first
        EXPECT_EQ((*boxes)[0].w, 85.0f);
        EXPECT_EQ((*boxes)[1].x, 238.0f);
        for (const auto& b : *boxes) {
            EXPECT_EQ(b.text, "テスト");
            ASSERT_TRUE(b.paper);
            EXPECT_EQ(*b.paper, (fg::Rgb{255, 255, 255}));
            // The page is flat white, so paper is found but no ink.
            EXPECT_FALSE(b.ink);
            EXPECT_FALSE(b.hidden);
        }
    }
}

TEST(OcrPage, UndecodablePageGivesTheDecodersText) {
    auto dir = fgtest::temp_dir("pages");
    // This file holds non-image bytes, and missing.png is never created; the loop covers both
    // kinds of failure.
    std::ofstream(dir / "page.png", std::ios::binary) << "not an image";
    for (const fs::path& path : {dir / "page.png", dir / "missing.png"}) {
        fg::PageEntry entry{fg::FileLocation{path}, 0};
        auto expected = fg::load_page_image(entry);
        ASSERT_FALSE(expected);
        auto result = fg::ocr_page(entry);
        ASSERT_FALSE(result);
        // ocr_page reports exactly the text that load_page_image gives for the same entry.
        EXPECT_EQ(result.error(), expected.error());
    }
}

}  // namespace
