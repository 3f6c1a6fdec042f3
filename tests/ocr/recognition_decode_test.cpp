/*
 * Tests the path from a page region to text. encoder_input turns a region of an RGBA page into a
 * planar 3 × 224 × 224 float tensor, and the encoder session turns that into hidden values.
 * greedy_decode then calls the decoder session once per step, passing the full id sequence each
 * time, until the end id appears or 128 runs pass. Two ModelSession subclasses drive this:
 * FixedEncoder returns a constant buffer, and ScriptedDecoder records every call and answers from
 * its script, so the tests can check both the text and what each run received.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

#include "ocr/engine.hpp"
#include "ocr/recognition.hpp"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A decoder that answers, for run k, logits whose last row picks script[k]
// (repeating the script's last entry when it runs out).
class ScriptedDecoder : public fg::ModelSession {
public:
    // Token id that gets the winning logit on each run, indexed by run count. It must hold at
    // least one entry, because run() falls back to its last entry.
    std::vector<std::int64_t> script;
    // Gets one entry per run, so its size also counts the runs made so far.
    std::vector<std::vector<std::int64_t>> seen_ids;
    std::vector<std::vector<std::int64_t>> seen_shapes;
    // Size and first value of the hidden input from the latest run; the tests use them to check
    // that the encoder's output reached the decoder.
    std::size_t hidden_size = 0;
    float hidden_first = 0.0f;
    // When set, this many values are cut off the logits, so the caller's length check can be
    // exercised.
    std::optional<std::size_t> short_by;
    // When set, each run records its inputs and then fails with this text.
    std::optional<std::string> fail;

    std::expected<std::vector<float>, std::string> run(std::span<const fg::ModelInput> inputs,
                                                       const char* output) override {
        EXPECT_STREQ(output, "logits");
        EXPECT_EQ(inputs.size(), 2u);
        EXPECT_EQ(inputs[0].name, "input_ids");
        EXPECT_EQ(inputs[1].name, "encoder_hidden_states");
        seen_ids.emplace_back(inputs[0].ints.begin(), inputs[0].ints.end());
        seen_shapes.push_back(inputs[0].shape);
        EXPECT_EQ(inputs[1].shape, (std::vector<std::int64_t>{1, 197, 768}));
        hidden_size = inputs[1].floats.size();
        hidden_first = inputs[1].floats.empty() ? 0 : inputs[1].floats[0];
        if (fail) return std::unexpected(*fail);
        const std::size_t n = inputs[0].ints.size();
        std::vector<float> logits(n * fg::kLogitsWidth, 0.0f);
        // Zero-based index of this run, since seen_ids was appended just above.
        std::size_t run = seen_ids.size() - 1;
        std::int64_t pick = script[std::min(run, script.size() - 1)];
        // Only the last row gets a winner: with n ids and kLogitsWidth values per row, pick's
        // value sits at (n - 1) * kLogitsWidth + pick, and 5 beats the zeros around it.
        logits[(n - 1) * fg::kLogitsWidth + static_cast<std::size_t>(pick)] = 5.0f;
        // Row 0 gets the end id at 9, above the 5 below it, so a decoder reading any row but the
        // last would stop after one step and the multi-run tests would fail.
        if (n > 1) logits[static_cast<std::size_t>(fg::kEndToken)] = 9.0f;  // earlier rows are not read
        // On a first run with short_by = 1, the 1 × 6144 values become 6143.
        if (short_by) logits.resize(logits.size() - *short_by);
        return logits;
    }
};

class FixedEncoder : public fg::ModelSession {
public:
    // Starts at the size the decoder expects; a test shrinks it to reach the encoder length error.
    std::size_t size = fg::kHiddenValues;
    std::vector<std::int64_t> shape;
    std::expected<std::vector<float>, std::string> run(std::span<const fg::ModelInput> inputs,
                                                       const char* output) override {
        EXPECT_STREQ(output, "last_hidden_state");
        EXPECT_EQ(inputs.size(), 1u);
        EXPECT_TRUE(inputs[0].name.empty());
        shape = inputs[0].shape;
        // Every value is 0.25, so the decoder's hidden_first check can see it arrived.
        return std::vector<float>(size, 0.25f);
    }
};

fg::PageImage white_page(std::uint32_t w, std::uint32_t h) {
    // Four bytes per pixel, all 255, so every channel is white and opaque; std::size_t{w} widens
    // the product before it could overflow 32 bits.
    return {w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 255)};
}

struct Rig {
    fg::OcrEngine engine;
    // Non-owning pointers into the sessions that engine owns; they stay valid as long as the Rig
    // does.
    FixedEncoder* encoder;
    ScriptedDecoder* decoder;
    Rig(std::vector<std::int64_t> script, std::vector<std::string> vocab) {
        auto enc = std::make_unique<FixedEncoder>();
        auto dec = std::make_unique<ScriptedDecoder>();
        // Taken before the unique_ptrs are moved into the engine, which leaves enc and dec empty.
        encoder = enc.get();
        decoder = dec.get();
        decoder->script = std::move(script);
        engine.encoder = std::move(enc);
        engine.decoder = std::move(dec);
        engine.vocab = std::move(vocab);
    }
};

// Ids 0 to 3 are markers, with 2 starting decoding and 3 ending it; 4 and 5 are text pieces and 6
// is an ideographic space.
const std::vector<std::string> kVocab{"[PAD]", "[UNK]", "[CLS]", "[SEP]", "テ", "##ア", "\u3000"};

TEST(OcrGreedy, ChoiceTakesTheFirstLargestAndNeverNaN) {
    struct Case {
        std::vector<float> row;
        std::size_t choice;
    };
    // Ties go to the lower index and NaN never wins. When nothing beats NaN or -inf the answer is
    // 0, while a finite -1e30 still beats -inf.
    const Case cases[] = {
        {{1, 3, 3, 2}, 1},
        {{NAN, 0.5f, NAN}, 1},
        {{-kInf, NAN, -kInf}, 0},
        {{-kInf, -1e30f}, 1},
        {{kInf, kInf}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(fg::greedy_choice(c.row), c.choice) << c.choice;
}

TEST(OcrGreedy, EndTokenAtOnceGivesNoTextAndNoFurtherRuns) {
    // Script {3} makes the first step choose the end id, so nothing is emitted and no second run
    // happens.
    Rig rig({3}, kVocab);
    auto text = fg::recognise_region(rig.engine, white_page(40, 40), {0, 0, 40, 40});
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, "");
    EXPECT_EQ(rig.decoder->seen_ids.size(), 1u);
    // One image of three colour planes, 224 by 224, whatever size the 40 × 40 region has.
    EXPECT_EQ(rig.encoder->shape, (std::vector<std::int64_t>{1, 3, 224, 224}));
}

TEST(OcrGreedy, EachRunSeesTheWholeSequenceAndTheEncoderValues) {
    // Run 0 picks 5 ("##ア", prefix dropped), run 1 picks 4 ("テ"), and run 2 picks 3 and ends,
    // giving "アテ".
    Rig rig({5, 4, 3}, kVocab);
    auto text = fg::recognise_region(rig.engine, white_page(40, 40), {0, 0, 40, 40});
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, "アテ");
    using Ids = std::vector<std::int64_t>;
    // Each run gets start id 2 followed by every id chosen so far, not just the newest one, with
    // shape {1, n}.
    EXPECT_EQ(rig.decoder->seen_ids, (std::vector<Ids>{{2}, {2, 5}, {2, 5, 4}}));
    EXPECT_EQ(rig.decoder->seen_shapes, (std::vector<Ids>{{1, 1}, {1, 2}, {1, 3}}));
    // 151296 values, that is 197 × 768, matching the shape checked inside ScriptedDecoder::run.
    EXPECT_EQ(rig.decoder->hidden_size, fg::kHiddenValues);
    EXPECT_EQ(rig.decoder->hidden_first, 0.25f);
}

TEST(OcrGreedy, StopsAfter128RunsWithoutAnEndToken) {
    // Calls greedy_decode directly with zeroed hidden values, so the cap is reached without any
    // vocabulary.
    ScriptedDecoder decoder;
    decoder.script = {4};
    std::vector<float> hidden(fg::kHiddenValues);
    auto ids = fg::greedy_decode(decoder, hidden);
    ASSERT_TRUE(ids);
    // With id 4 chosen forever, the loop stops after 128 runs, the last of which was given 128
    // ids.
    EXPECT_EQ(ids->size(), 128u);
    EXPECT_EQ(decoder.seen_ids.size(), 128u);
    EXPECT_EQ(decoder.seen_ids.back().size(), 128u);
}

TEST(OcrGreedy, TextOfOnlySpacesTrimsToEmpty) {
    // Id 6 twice decodes to two ideographic spaces, which trimming removes entirely.
    Rig rig({6, 6, 3}, kVocab);
    auto text = fg::recognise_region(rig.engine, white_page(8, 8), {0, 0, 8, 8});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "");
}

TEST(OcrGreedy, ModelFailuresAndShortAnswersAreErrors) {
    {
        Rig rig({4, 3}, kVocab);
        rig.decoder->fail = "decoder blew up";
        auto r = fg::recognise_region(rig.engine, white_page(8, 8), {0, 0, 8, 8});
        ASSERT_FALSE(r);
        // The session's error text passes through unchanged.
        EXPECT_EQ(r.error(), "decoder blew up");
    }
    {
        Rig rig({4, 3}, kVocab);
        rig.decoder->short_by = 1;
        auto r = fg::recognise_region(rig.engine, white_page(8, 8), {0, 0, 8, 8});
        ASSERT_FALSE(r);
        // Checked on the first run, where one id gives one row of 6144 values.
        EXPECT_EQ(r.error(), "decoder output logits holds 6143 values, expected at least 6144");
    }
    {
        Rig rig({4, 3}, kVocab);
        rig.encoder->size = 197 * 768 - 1;
        auto r = fg::recognise_region(rig.engine, white_page(8, 8), {0, 0, 8, 8});
        ASSERT_FALSE(r);
        // The length is checked before decoding starts, so the decoder is never called.
        EXPECT_EQ(r.error(), "encoder output last_hidden_state holds 151295 values, expected 151296");
        EXPECT_TRUE(rig.decoder->seen_ids.empty());
    }
}

TEST(OcrRecognitionInput, RegionIsCutAndStretchedTo224Square) {
    // Left half black, right half white; a thin region inside the white half.
    fg::PageImage page{20, 400, std::vector<std::uint8_t>(20 * 400 * 4, 255)};
    for (std::uint32_t y = 0; y < 400; ++y)
        for (std::uint32_t x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c) page.rgba[(y * 20 + x) * 4 + c] = 0;
    // Columns 12 to 14 are all white, so however the 3 × 400 region is sampled onto 224 × 224,
    // every value is 255 mapped to 1.0.
    auto white = fg::encoder_input(page, {12, 0, 3, 400});
    ASSERT_EQ(white.size(), 3u * 224 * 224);
    for (float v : white) ASSERT_EQ(v, 1.0f);
    // Columns 0 to 2 are black, which maps to -1.0; with the white case this fixes the range at -1
    // to 1.
    auto black = fg::encoder_input(page, {0, 0, 3, 400});
    for (float v : black) ASSERT_EQ(v, -1.0f);
    // Colour channels land in their own planes.
    fg::PageImage red{4, 4, {}};
    // Pure red with alpha 0; red still reading 1.0 shows alpha does not dim the colour.
    for (int i = 0; i < 16; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 0});
    auto planes = fg::encoder_input(red, {0, 0, 4, 4});
    // Red fills the first 224 × 224 values, then green, then blue.
    EXPECT_EQ(planes[0], 1.0f);
    EXPECT_EQ(planes[224 * 224], -1.0f);
    EXPECT_EQ(planes[2 * 224 * 224], -1.0f);
}

}  // namespace
