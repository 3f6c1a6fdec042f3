#pragma once
// The recognition engine: three model sessions and the token vocabulary, held
// in one process-wide slot behind a lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fg {

// One input tensor of a model run, made from caller-owned values.
struct ModelInput {
    std::string_view name;  // empty: the model's input at this list position
    std::span<const float> floats;
    std::span<const std::int64_t> ints;  // used when `floats` is empty
    std::vector<std::int64_t> shape;
};

// A loaded model. Errors are the inference library's texts.
class ModelSession {
public:
    virtual ~ModelSession() = default;
    // Runs the model and answers the output `output` as a flat list of
    // 32-bit floats.
    virtual std::expected<std::vector<float>, std::string> run(std::span<const ModelInput> inputs,
                                                               const char* output) = 0;
};

struct OcrEngine {
    std::unique_ptr<ModelSession> encoder;
    std::unique_ptr<ModelSession> decoder;
    std::unique_ptr<ModelSession> detector;
    std::vector<std::string> vocab;  // token id = position
};

// An ONNX Runtime session of `model`, in the process's one environment
// "default", with the maximum-efficiency provider policy and nothing else.
std::expected<std::unique_ptr<ModelSession>, std::string> open_model_session(
    const std::filesystem::path& model);

// Sessions and vocabulary from the files of `models` (which must exist).
std::expected<OcrEngine, std::string> load_ocr_engine(const std::filesystem::path& models);

// The models folder found or made, missing files downloaded, then loaded.
std::expected<OcrEngine, std::string> build_ocr_engine();

// A lock around an optional engine. A holder that ends by an exception
// poisons it for good; a failed build leaves it empty so the next use retries.
class OcrEngineSlot {
public:
    using Builder = std::function<std::expected<OcrEngine, std::string>()>;
    using Work = std::function<void(OcrEngine&)>;

    // Locks, builds the engine when there is none, and runs `work` with it.
    // Errors: "OCR engine lock poisoned" or the builder's text.
    std::expected<void, std::string> with_engine(const Builder& build, const Work& work);

    bool poisoned() const;
    bool has_engine() const;

private:
    mutable std::mutex mutex_;
    std::optional<OcrEngine> engine_;
    bool poisoned_ = false;
};

// The process-wide slot (OCR_ENGINE), made on first use.
OcrEngineSlot& ocr_engine_slot();

}  // namespace fg
