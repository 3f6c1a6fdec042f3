/*
 * Reads the text of one detected region. recognise_region first builds the encoder input: cut_out
 * copies the region's pixels clipped to the page, and encoder_input stretches them to kEncoderSide
 * square and converts them into normalised colour planes. The encoder runs once to produce hidden
 * states. greedy_decode then reruns the decoder over the growing id sequence, each time taking the
 * highest logit of the last position, until the end token appears or the run limit is reached. The
 * ids become text through the vocabulary and are trimmed, and any model error or wrongly sized
 * output is passed up as a string.
 */
#include "ocr/recognition.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ocr/engine.hpp"
#include "ocr/vocab.hpp"

namespace fg {

namespace {

// x0 and y0 are clamped to the page edges, and x1 and y1 are computed in 64 bits so that x + w
// cannot wrap. For example, a page 100 wide and a region with x=90, w=30 give x0=90, x1=100 and a
// width of 10. A region lying wholly outside the page gives a width or height of 0 and copies no
// rows.
PageImage cut_out(const PageImage& page, const TextRegion& region) {
    const std::uint32_t x0 = std::min(region.x, page.width), y0 = std::min(region.y, page.height);
    const std::uint32_t x1 = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{region.x} + region.w, page.width));
    const std::uint32_t y1 = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{region.y} + region.h, page.height));
    PageImage out{x1 - x0, y1 - y0, {}};
    out.rgba.reserve(std::size_t{out.width} * out.height * 4);
    for (std::uint32_t y = y0; y < y1; ++y) {
        // Start of the clipped row in the page buffer: (y * page width + x0) pixels of 4 bytes
        // each.
        const auto* row = page.rgba.data() + (std::size_t{y} * page.width + x0) * 4;
        out.rgba.insert(out.rgba.end(), row, row + std::size_t{out.width} * 4);
    }
    return out;
}

}  // namespace

std::vector<float> encoder_input(const PageImage& page, const TextRegion& region) {
    constexpr std::size_t plane = std::size_t{kEncoderSide} * kEncoderSide;
    // -1 is what a byte of 0 maps to, so an empty cut-out returns an input that is black in every
    // plane.
    std::vector<float> input(plane * 3, -1.0f);
    const PageImage cut = cut_out(page, region);
    if (cut.width == 0 || cut.height == 0) return input;
    const PageImage sized = resize_triangle(cut.rgba, cut.width, cut.height, kEncoderSide, kEncoderSide);
    // Interleaved RGBA becomes planar RGB and alpha is dropped: channel c of pixel i goes to c *
    // plane + i. Dividing by 127.5 and subtracting 1 maps 255 to 1.0, 0 to -1.0 and 128 to about
    // 0.004.
    for (std::size_t i = 0; i < plane; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            input[c * plane + i] = static_cast<float>(sized.rgba[i * 4 + c]) / 127.5f - 1.0f;
    return input;
}

std::size_t greedy_choice(std::span<const float> row) {
    std::size_t best = 0;
    // The comparison is a strict greater-than starting from minus infinity, so any comparison with
    // NaN is false and NaN is never picked. An earlier index keeps a tie, and an empty row or a
    // row of only minus infinity returns 0.
    float best_value = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] > best_value) {
            best_value = row[i];
            best = i;
        }
    }
    return best;
}

std::expected<std::vector<std::int64_t>, std::string> greedy_decode(ModelSession& decoder,
                                                                    std::span<const float> hidden) {
    // No state is kept between runs: every run feeds the whole sequence so far, starting with the
    // start token.
    std::vector<std::int64_t> ids{kStartToken};
    for (std::size_t runs = 0; runs < kMaxDecoderRuns; ++runs) {
        const auto n = static_cast<std::int64_t>(ids.size());
        const ModelInput inputs[] = {
            {"input_ids", {}, ids, {1, n}},
            {"encoder_hidden_states", hidden, {}, {1, 197, 768}},
        };
        auto logits = decoder.run(inputs, "logits");
        if (!logits) return std::unexpected(std::move(logits.error()));
        // Logits hold one row of kLogitsWidth values per input position, and only the last row
        // predicts the next token. With 3 ids, need is 18432 and the chosen row starts at 12288.
        const std::size_t need = ids.size() * kLogitsWidth;
        if (logits->size() < need)
            return std::unexpected("decoder output logits holds " + std::to_string(logits->size()) +
                                   " values, expected at least " + std::to_string(need));
        const std::size_t choice =
            greedy_choice(std::span<const float>(*logits).subspan(need - kLogitsWidth, kLogitsWidth));
        if (static_cast<std::int64_t>(choice) == kEndToken) break;
        ids.push_back(static_cast<std::int64_t>(choice));
    }
    // Removes the start token. If all kMaxDecoderRuns runs pass without the end token, up to 128
    // ids remain.
    ids.erase(ids.begin());
    return ids;
}

std::expected<std::string, std::string> recognise_region(OcrEngine& engine, const PageImage& page,
                                                         const TextRegion& region) {
    const std::vector<float> input = encoder_input(page, region);
    const ModelInput inputs[] = {{{}, input, {}, {1, 3, kEncoderSide, kEncoderSide}}};
    auto hidden = engine.encoder->run(inputs, "last_hidden_state");
    if (!hidden) return std::unexpected(std::move(hidden.error()));
    // The size must match exactly because greedy_decode passes the hidden states to the decoder
    // with the fixed shape {1, 197, 768}.
    if (hidden->size() != kHiddenValues)
        return std::unexpected("encoder output last_hidden_state holds " + std::to_string(hidden->size()) +
                               " values, expected " + std::to_string(kHiddenValues));
    auto ids = greedy_decode(*engine.decoder, *hidden);
    if (!ids) return std::unexpected(std::move(ids.error()));
    return trim_unicode_space(decode_tokens(*ids, engine.vocab));
}

}  // namespace fg
