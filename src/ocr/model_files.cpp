/*
 * Finds or creates the program's "models" folder and fills it with any of the four listed model
 * files that are not already there. Each file is fetched from the recognition or detector base
 * address chosen by its repository. models_folder supplies the path that ensure_model_files then
 * fills.
 */
#include "ocr/model_files.hpp"

#include <sys/stat.h>

#include <system_error>

#include "support/program_folder.hpp"

namespace fg {

ModelSources default_model_sources() {
    return {FG_RECOGNITION_MODEL_BASE, FG_DETECTOR_MODEL_BASE, {}};
}

std::filesystem::path partial_download_path(const std::filesystem::path& destination) {
    std::filesystem::path part = destination;
    // For "vocab.txt" this gives "vocab.part".
    part.replace_extension("part");
    return part;
}

std::expected<std::filesystem::path, std::string> models_folder() {
    auto folder = program_folder();
    if (!folder) return std::unexpected(folder.error());
    std::filesystem::path models = *folder / "models";
    std::error_code ec;
    std::filesystem::create_directories(models, ec);
    if (ec) return std::unexpected(ec.message());
    return models;
}

std::expected<void, std::string> ensure_model_files(const std::filesystem::path& models,
                                                    const ModelSources& sources) {
    for (const ModelFile& file : kModelFiles) {
        const std::filesystem::path destination = models / file.name;
        struct stat info {};
        // Any existing entry at the path counts as present, whatever its size, so a file is
        // fetched only while nothing stands there.
        if (::stat(destination.c_str(), &info) == 0) continue;
        const std::string& base = file.repository == ModelRepository::Recognition
                                      ? sources.recognition_base
                                      : sources.detector_base;
        auto done = download_file(base + "/" + std::string(file.name), destination, sources.download);
        if (!done) return done;
    }
    return {};
}

}  // namespace fg
