#pragma once
// The four model files in the folder "models" and their download on first use.

#include <array>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ocr/download.hpp"

namespace fg {

enum class ModelRepository { Recognition, Detector };

struct ModelFile {
    std::string_view name;
    ModelRepository repository;
};

// In download order.
inline constexpr std::array<ModelFile, 4> kModelFiles{{
    {"encoder_model.onnx", ModelRepository::Recognition},
    {"decoder_model.onnx", ModelRepository::Recognition},
    {"vocab.txt", ModelRepository::Recognition},
    {"comic-text-detector.onnx", ModelRepository::Detector},
}};

struct ModelSources {
    std::string recognition_base;  // a file's address is base + "/" + name
    std::string detector_base;
    DownloadOptions download;
};

// The base addresses the program was built with; the system's certificates.
ModelSources default_model_sources();

// The destination with its extension replaced by "part".
std::filesystem::path partial_download_path(const std::filesystem::path& destination);

// "models" in the program folder, created with its parents.
// Errors: "no config dir" or the system's text.
std::expected<std::filesystem::path, std::string> models_folder();

// Downloads each file of kModelFiles that `models` lacks, in order. The first
// failure ends it with its text; files finished before it stay.
std::expected<void, std::string> ensure_model_files(const std::filesystem::path& models,
                                                    const ModelSources& sources = default_model_sources());

}  // namespace fg
