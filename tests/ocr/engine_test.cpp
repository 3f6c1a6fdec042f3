/*
 * Tests building and using the OCR engine: generated models carried through detection and
 * recognition, and errors from sessions and from damaged or missing model files. A build from a
 * models folder that already holds every file is checked to succeed. OcrEngineSlot is tested as a
 * holder that builds its engine on first use, keeps it after a successful build, and passes a
 * failed build's error through. Once work or building has thrown, the slot refuses every later
 * call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "common/test_env.hpp"
#include "engine_models.hpp"
#include "ocr/detection.hpp"
#include "ocr/engine.hpp"
#include "ocr/model_files.hpp"
#include "ocr/recognition.hpp"

namespace {

namespace fs = std::filesystem;

fg::PageImage white_page(std::uint32_t w, std::uint32_t h) {
    // std::size_t{w} widens before multiplying, so w*h*4 cannot wrap in 32 bits.
    return {w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 255)};
}

TEST(OcrEngine, StandInModelsRunThroughDetectionAndRecognition) {
    auto models = fgtest::temp_dir("models");
    ASSERT_TRUE(fgtest::make_tiny_models(models));
    auto engine = fg::load_ocr_engine(models);
    ASSERT_TRUE(engine) << engine.error();
    // The generator writes ten vocabulary entries.
    EXPECT_EQ(engine->vocab.size(), 10u);

    auto page = white_page(1024, 1024);
    auto regions = fg::detect_text_regions(*engine->detector, page.width, page.height, page.rgba);
    ASSERT_TRUE(regions) << regions.error();
    // Blocks (250..350, 100..300) and (670..730, 350..650), widened; the unsure one is dropped.
    EXPECT_EQ(*regions, (std::vector<fg::TextRegion>{{238, 88, 125, 225}, {658, 338, 85, 325}}));

    // Regions come back left first here (x 238 before 658). The recognised text uses the full page
    // and the region's box.
    auto text = fg::recognise_region(*engine, page, regions->front());
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, "テスト");
}

TEST(OcrEngine, BadModelsAndAnswersAreErrorsNotCrashes) {
    auto models = fgtest::temp_dir("models");
    ASSERT_TRUE(fgtest::make_tiny_models(models));
    {
        auto session = fg::open_model_session(models / "encoder_model.onnx");
        ASSERT_TRUE(session) << session.error();
        // 3*224*224 values, matching the declared shape {1, 3, 224, 224} element for element.
        std::vector<float> input(3 * 224 * 224, 0.0f);
        const fg::ModelInput in[] = {{{}, input, {}, {1, 3, 224, 224}}};
        // Asking for an output the model lacks gives an error with a message, not an exception.
        auto missing = (*session)->run(in, "no_such_output");
        ASSERT_FALSE(missing);
        EXPECT_FALSE(missing.error().empty());
        // 3*224*223 is less than the values given, and the run reports an error instead of reading
        // out of range.
        const fg::ModelInput wrong[] = {{{}, input, {}, {1, 3, 224, 223}}};  // shape and values disagree
        EXPECT_FALSE((*session)->run(wrong, "last_hidden_state"));
    }
    // With the decoder file replaced by text, loading the whole engine fails with a message.
    std::ofstream(models / "decoder_model.onnx", std::ios::trunc) << "not a model";
    auto damaged = fg::load_ocr_engine(models);
    ASSERT_FALSE(damaged);
    EXPECT_FALSE(damaged.error().empty());

    // Regenerating restores a complete folder, so only the removed vocab file differs in the next
    // load.
    ASSERT_TRUE(fgtest::make_tiny_models(models));
    fs::remove(models / "vocab.txt");
    auto no_vocab = fg::load_ocr_engine(models);
    ASSERT_FALSE(no_vocab);
    // The message is the system's text for a missing file.
    EXPECT_EQ(no_vocab.error(), "No such file or directory");
}

TEST(OcrEngine, BuildWithAllFilesPresentNeedsNoNetwork) {
    auto models = fg::models_folder();
    ASSERT_TRUE(models) << models.error();
    ASSERT_TRUE(fgtest::make_tiny_models(*models));
    // The built-in addresses are unreachable here, so success shows nothing was fetched.
    auto engine = fg::build_ocr_engine();
    ASSERT_TRUE(engine) << engine.error();
    // Index 4 matches the token the generated decoder emits.
    EXPECT_EQ(engine->vocab[4], "テ");
}

// A default engine with no sessions; the slot tests never run models, so any successful build will
// do.
fg::OcrEngine empty_engine() { return {}; }

TEST(OcrEngineSlot, FailedBuildLeavesItEmptyAndTheNextUseBuildsAgain) {
    fg::OcrEngineSlot slot;
    int builds = 0, runs = 0;
    auto failing = [&]() -> std::expected<fg::OcrEngine, std::string> {
        ++builds;
        return std::unexpected(std::string("http status: 503"));
    };
    auto working = [&]() -> std::expected<fg::OcrEngine, std::string> {
        ++builds;
        return empty_engine();
    };
    auto work = [&](fg::OcrEngine&) { ++runs; };
    // The build error is returned as is, the work is not run, and nothing is stored.
    auto first = slot.with_engine(failing, work);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error(), "http status: 503");
    EXPECT_FALSE(slot.has_engine());
    EXPECT_TRUE(slot.with_engine(working, work));
    // The second call finds the stored engine, so there are two builds in total (one failed, one
    // kept) and two runs.
    EXPECT_TRUE(slot.with_engine(working, work));  // kept: no second build
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(runs, 2);
}

TEST(OcrEngineSlot, AbnormalEndPoisonsTheLockForGood) {
    fg::OcrEngineSlot slot;
    int builds = 0;
    auto build = [&]() -> std::expected<fg::OcrEngine, std::string> {
        ++builds;
        return empty_engine();
    };
    // The exception from the work passes out of with_engine, and the slot is marked poisoned.
    EXPECT_THROW((void)slot.with_engine(build, [](fg::OcrEngine&) { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_TRUE(slot.poisoned());
    bool ran = false;
    // A poisoned slot neither builds nor runs the work; it only returns its error.
    auto later = slot.with_engine(build, [&](fg::OcrEngine&) { ran = true; });
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error(), "OCR engine lock poisoned");
    EXPECT_FALSE(ran);

    // A builder that throws poisons too.
    fg::OcrEngineSlot other;
    // Throwing from the builder, before any engine exists, poisons the slot the same way.
    EXPECT_THROW((void)other.with_engine([]() -> std::expected<fg::OcrEngine, std::string> { throw 1; },
                                         [](fg::OcrEngine&) {}),
                 int);
    EXPECT_EQ(other.with_engine(build, [](fg::OcrEngine&) {}).error(), "OCR engine lock poisoned");
    // The one build is from the first slot; the poisoned second slot never called its builder.
    EXPECT_EQ(builds, 1);
}

}  // namespace
