#pragma once
// The results file of one chapter: "ocr/{id}__{chapter or flat}.json".

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ocr/results.hpp"

namespace fg {

// The program folder, then "ocr" (created with its parents on every call, for
// loading too), then "{id}__{chapter}.json" or "{id}__flat.json". The id must
// be 16 lower-case hexadecimal digits, so a hand-edited library cannot point
// outside the folder.
std::expected<std::filesystem::path, std::string> ocr_results_path(
    std::string_view manga_id, std::optional<std::size_t> chapter);

// The file's text: an object from page index to an array of boxes.
std::expected<OcrResults, std::string> parse_ocr_results(std::string_view text);

// The exact text of the file, pages in ascending order. Box text that is not
// valid UTF-8 is stored with U+FFFD in place of the bad bytes.
std::expected<std::string, std::string> write_ocr_results(const OcrResults& results);

// The stored map, or nothing when the file is missing, unreadable or invalid.
std::optional<OcrResults> load_ocr_results(const std::filesystem::path& path);

// Body of the results load: the stored map, or an empty map on any failure.
OcrResults load_ocr_results_for_task(std::string_view manga_id, std::optional<std::size_t> chapter);

// A save in its two steps: the path and text, built in the task, where the
// text also holds every page of the stored file that `results` lacks (no
// operation removes a page, so a page missing from the snapshot was only
// not read yet)...
struct OcrResultsWrite {
    std::filesystem::path path;
    std::string text;
    std::uint64_t order = 0;
};
std::optional<OcrResultsWrite> prepare_ocr_results_save(std::string_view manga_id,
                                                        std::optional<std::size_t> chapter,
                                                        const OcrResults& results,
                                                        std::uint64_t order);
// ...and the file written on the blocking pool. Failures are dropped; an
// existing file that cannot be read is set aside before it is replaced.
void write_ocr_results_job(const OcrResultsWrite& write);

// Both steps at once.
void save_ocr_results_for_task(std::string_view manga_id, std::optional<std::size_t> chapter,
                               const OcrResults& results, std::uint64_t order);

}  // namespace fg
