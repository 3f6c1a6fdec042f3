/*
 * Wraps ONNX Runtime sessions as ModelSession objects and assembles the OCR engine from its model
 * files, all sessions sharing one Ort::Env that is created on first use. load_ocr_engine opens the
 * encoder, decoder and detector in that order, then reads the vocabulary. build_ocr_engine first
 * finds the models folder and fetches any missing files. OcrEngineSlot serialises every use of the
 * engine behind one mutex and builds it on the first with_engine call, inside the lock.
 */
#include "ocr/engine.hpp"

#include <onnxruntime_cxx_api.h>

#include "ocr/model_files.hpp"
#include "ocr/vocab.hpp"

namespace fg {

namespace {

// The process's one environment; a failed creation stays failed.
std::expected<Ort::Env*, std::string>& ort_environment() {
    // A function-local static is initialised once, even with concurrent callers. The Env is never
    // deleted, so it stays valid for sessions held in the static slot until exit.
    static std::expected<Ort::Env*, std::string> env = []() -> std::expected<Ort::Env*, std::string> {
        try {
            return new Ort::Env(ORT_LOGGING_LEVEL_WARNING, "default");
        } catch (const std::exception& e) {
            return std::unexpected(std::string(e.what()));
        }
    }();
    return env;
}

class OnnxSession final : public ModelSession {
public:
    explicit OnnxSession(Ort::Session session) : session_(std::move(session)) {}

    // Any exception from ONNX Runtime becomes an error text, so callers only ever see an expected
    // result.
    std::expected<std::vector<float>, std::string> run(std::span<const ModelInput> inputs,
                                                       const char* output) override {
        try {
            return run_checked(inputs, output);
        } catch (const std::exception& e) {
            return std::unexpected(std::string(e.what()));
        }
    }

private:
    std::expected<std::vector<float>, std::string> run_checked(std::span<const ModelInput> inputs,
                                                               const char* output) {
        Ort::AllocatorWithDefaultOptions allocator;
        const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
        std::vector<std::string> names;
        std::vector<Ort::Value> values;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const ModelInput& in = inputs[i];
            // An empty name is resolved by position i. The library-allocated name is copied into a
            // string because its buffer is freed at the end of this statement.
            names.push_back(in.name.empty() ? std::string(session_.GetInputNameAllocated(i, allocator).get())
                                            : std::string(in.name));
            // The tensors only read these caller-owned values.
            if (!in.floats.empty() || in.ints.empty()) {
                values.push_back(Ort::Value::CreateTensor<float>(memory, const_cast<float*>(in.floats.data()),
                                                                 in.floats.size(), in.shape.data(),
                                                                 in.shape.size()));
            } else {
                values.push_back(Ort::Value::CreateTensor<std::int64_t>(
                    memory, const_cast<std::int64_t*>(in.ints.data()), in.ints.size(), in.shape.data(),
                    in.shape.size()));
            }
        }
        // Built only after `names` is complete, because growing `names` could move the earlier
        // strings and leave their pointers dangling.
        std::vector<const char*> name_ptrs;
        for (const auto& n : names) name_ptrs.push_back(n.c_str());
        auto outputs = session_.Run(Ort::RunOptions{nullptr}, name_ptrs.data(), values.data(), values.size(),
                                    &output, 1);
        if (outputs.size() != 1 || !outputs[0].IsTensor())
            return std::unexpected("model output " + std::string(output) + " is not a tensor");
        auto info = outputs[0].GetTensorTypeAndShapeInfo();
        if (info.GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT)
            return std::unexpected("model output " + std::string(output) + " is not of 32-bit floats");
        const float* data = outputs[0].GetTensorData<float>();
        // Copied out because the tensor's memory belongs to `outputs`, which is freed on return.
        return std::vector<float>(data, data + info.GetElementCount());
    }

    Ort::Session session_;
};

}  // namespace

std::expected<std::unique_ptr<ModelSession>, std::string> open_model_session(
    const std::filesystem::path& model) {
    auto& env = ort_environment();
    if (!env) return std::unexpected(env.error());
    try {
        Ort::SessionOptions options;
        options.SetEpSelectionPolicy(OrtExecutionProviderDevicePolicy_MAX_EFFICIENCY);
        return std::make_unique<OnnxSession>(Ort::Session(**env, model.c_str(), options));
    } catch (const std::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

std::expected<OcrEngine, std::string> load_ocr_engine(const std::filesystem::path& models) {
    auto& env = ort_environment();
    if (!env) return std::unexpected(env.error());
    OcrEngine engine;
    // Slots and file names are paired by index.
    std::unique_ptr<ModelSession>* slots[] = {&engine.encoder, &engine.decoder, &engine.detector};
    const char* files[] = {"encoder_model.onnx", "decoder_model.onnx", "comic-text-detector.onnx"};
    for (int i = 0; i < 3; ++i) {
        auto session = open_model_session(models / files[i]);
        // On failure, any sessions already opened are released along with `engine`.
        if (!session) return std::unexpected(std::move(session.error()));
        *slots[i] = std::move(*session);
    }
    auto vocab = read_vocab(models / "vocab.txt");
    if (!vocab) return std::unexpected(std::move(vocab.error()));
    engine.vocab = std::move(*vocab);
    return engine;
}

std::expected<OcrEngine, std::string> build_ocr_engine() {
    auto models = models_folder();
    if (!models) return std::unexpected(std::move(models.error()));
    auto present = ensure_model_files(*models);
    if (!present) return std::unexpected(std::move(present.error()));
    return load_ocr_engine(*models);
}

std::expected<void, std::string> OcrEngineSlot::with_engine(const Builder& build, const Work& work) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::unexpected(std::string("OCR engine lock poisoned"));
    try {
        // Building inside the lock means concurrent first callers never build twice. A failed
        // build returns its error and leaves engine_ empty for a retry.
        if (!engine_) {
            auto built = build();
            if (!built) return std::unexpected(std::move(built.error()));
            engine_ = std::move(*built);
        }
        work(*engine_);
    } catch (...) {
        poisoned_ = true;
        throw;
    }
    return {};
}

bool OcrEngineSlot::poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
}

bool OcrEngineSlot::has_engine() const {
    std::lock_guard lock(mutex_);
    return engine_.has_value();
}

OcrEngineSlot& ocr_engine_slot() {
    // Created on the first call and shared by every later caller.
    static OcrEngineSlot slot;  // OCR_ENGINE
    return slot;
}

}  // namespace fg
