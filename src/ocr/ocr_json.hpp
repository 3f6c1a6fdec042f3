#pragma once
// All recognised text of a chapter as one editable JSON document:
// {"<page number>": {"<bubble number>": "<text>", ...}, ...}, numbers counting from 1.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "ocr/results.hpp"

namespace fg {

// The document for every page with at least one box (hidden boxes included),
// pages and bubbles in ascending order; "{}" when no page has text.
std::string build_ocr_json(const OcrResults& results);

// The number of pages whose box list is not empty.
std::size_t count_pages_with_text(const OcrResults& results);

// Checks the edited document and writes its texts into the named boxes.
// On failure answers the message to show and leaves `results` unchanged.
std::expected<void, std::string> apply_ocr_json(OcrResults& results, std::string_view text);

}  // namespace fg
