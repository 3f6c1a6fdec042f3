/*
 * Reads and writes a chapter's OCR results as JSON. On reading, parse_ocr_results walks the
 * top-level object: page_index checks each key, and read_box with its helpers checks each box and
 * bubble, so the first bad value fails the whole file. On writing, box_value and bubble_value emit
 * the same fields in the same order as the readers expect, and write_ocr_results sorts the pages.
 * A save is split into prepare_ocr_results_save, which builds the path and text and merges in
 * stored pages the snapshot lacks, and write_ocr_results_job, which hands the text to the ordered
 * file writer. The task wrappers turn every failure or exception into an empty map or a skipped
 * write.
 */
#include "ocr/results_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "support/atomic_file.hpp"
#include "support/json.hpp"
#include "support/program_folder.hpp"
#include "support/utf8.hpp"

namespace fg {
namespace {

namespace json = fg::json;
using Slots = std::vector<const json::Value*>;

// The array order fixes the slot indices used by read_box: 0 to 3 are the rectangle, 4 is text, 5
// bubble, 6 paper, 7 ink and 8 hidden. read_box dereferences the first five slots directly and
// tests the last four for null, which matches the 5 it passes to record_fields.
constexpr std::array<std::string_view, 9> kBoxFields{"x",      "y",     "w",   "h",     "text",
                                                     "bubble", "paper", "ink", "hidden"};
// read_bubble passes the full count to record_fields and then dereferences all six slots.
constexpr std::array<std::string_view, 6> kBubbleFields{"x", "y", "w", "h", "spans", "fill"};

bool is_manga_id(std::string_view id) {
    // Exactly 16 characters from 0 to 9 and a to f. Upper case, separators and dots are rejected,
    // so the id cannot add path components.
    return id.size() == 16 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// ---- reading ----------------------------------------------------------------

std::expected<std::size_t, std::string> page_index(const json::Member& m) {
    const std::string& k = m.key;
    // Only plain decimal keys are accepted, with no leading zero except for "0" itself: "0" and
    // "12" pass, while "012", "-1", "" and "1e3" fail. A number too large for size_t makes
    // from_chars fail and gets the same error. The keys that write_ocr_results produces with
    // std::to_string always pass.
    bool digits = !k.empty() && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::size_t out = 0;
    if (digits && (k.size() == 1 || k[0] != '0')) {
        auto res = std::from_chars(k.data(), k.data() + k.size(), out);
        if (res.ec == std::errc()) return out;
    }
    return std::unexpected(json::error_at(m.value, "invalid page index \"" + k + "\""));
}

// Reads the first four slots as x, y, w, h.
std::expected<void, std::string> read_rect(const Slots& s, float& x, float& y, float& w, float& h) {
    // The first four slots must be non-null. Both callers ensure this because those fields are
    // among the required ones.
    float* out[4] = {&x, &y, &w, &h};
    for (std::size_t i = 0; i < 4; ++i) {
        auto f = json::to_f32(*s[i]);
        if (!f) return std::unexpected(f.error());
        *out[i] = *f;
    }
    return {};
}

std::expected<Rgb, std::string> read_rgb(const json::Value& v) {
    // Must be exactly three elements, each accepted by to_u8; anything else fails the whole box or
    // bubble.
    auto items = json::to_array(v, 3, "an array of length 3");
    if (!items) return std::unexpected(items.error());
    std::uint8_t c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = json::to_u8((**items)[i]);
        if (!n) return std::unexpected(n.error());
        c[i] = *n;
    }
    return Rgb{c[0], c[1], c[2]};
}

// Absent and null both mean none.
std::expected<std::optional<Rgb>, std::string> read_optional_rgb(const json::Value* v) {
    if (!v || v->is_null()) return std::optional<Rgb>{};
    auto rgb = read_rgb(*v);
    if (!rgb) return std::unexpected(rgb.error());
    return std::optional<Rgb>{*rgb};
}

// Only the types are checked: left is not compared with right and neither is limited to 0..1.
std::expected<BubbleBand, std::string> read_band(const json::Value& v) {
    auto items = json::to_array(v, 2, "an array of length 2");
    if (!items) return std::unexpected(items.error());
    auto left = json::to_f32((**items)[0]);
    if (!left) return std::unexpected(left.error());
    auto right = json::to_f32((**items)[1]);
    if (!right) return std::unexpected(right.error());
    return BubbleBand{*left, *right};
}

std::expected<Bubble, std::string> read_bubble(const json::Value& v) {
    auto slots = json::record_fields(v, kBubbleFields, kBubbleFields.size(), "struct Bubble");
    if (!slots) return std::unexpected(slots.error());
    const Slots& s = *slots;
    Bubble b;
    if (auto r = read_rect(s, b.x, b.y, b.w, b.h); !r) return std::unexpected(r.error());
    // An empty spans array is accepted and gives a bubble with no bands.
    auto spans = json::to_array(*s[4], "a sequence");
    if (!spans) return std::unexpected(spans.error());
    b.spans.reserve((*spans)->size());
    for (const json::Value& band : **spans) {
        auto read = read_band(band);
        if (!read) return std::unexpected(read.error());
        b.spans.push_back(*read);
    }
    auto fill = read_rgb(*s[5]);
    if (!fill) return std::unexpected(fill.error());
    b.fill = *fill;
    return b;
}

std::expected<OcrBox, std::string> read_box(const json::Value& v) {
    auto slots = json::record_fields(v, kBoxFields, 5, "struct OcrBox");
    if (!slots) return std::unexpected(slots.error());
    const Slots& s = *slots;
    OcrBox box;
    if (auto r = read_rect(s, box.x, box.y, box.w, box.h); !r) return std::unexpected(r.error());
    auto text = json::to_string(*s[4]);
    if (!text) return std::unexpected(text.error());
    box.text = std::move(*text);
    // A missing or null bubble leaves none, but a present bubble that fails to read fails the
    // whole box.
    if (s[5] && !s[5]->is_null()) {
        auto bubble = read_bubble(*s[5]);
        if (!bubble) return std::unexpected(bubble.error());
        box.bubble = std::move(*bubble);
    }
    auto paper = read_optional_rgb(s[6]);
    if (!paper) return std::unexpected(paper.error());
    box.paper = *paper;
    auto ink = read_optional_rgb(s[7]);
    if (!ink) return std::unexpected(ink.error());
    box.ink = *ink;
    // A missing hidden field keeps the default false; when present, it must pass to_bool.
    if (s[8]) {
        auto hidden = json::to_bool(*s[8]);
        if (!hidden) return std::unexpected(hidden.error());
        box.hidden = *hidden;
    }
    return box;
}

// ---- writing ----------------------------------------------------------------

void add_rect(json::Object& o, float x, float y, float w, float h) {
    // Keys are written in the same order as kBoxFields and kBubbleFields list them.
    o.push_back({"x", json::float32(x)});
    o.push_back({"y", json::float32(y)});
    o.push_back({"w", json::float32(w)});
    o.push_back({"h", json::float32(h)});
}

json::Value rgb_value(const Rgb& c) { return json::array({json::uint(c.r), json::uint(c.g), json::uint(c.b)}); }

json::Value optional_rgb_value(const std::optional<Rgb>& c) { return c ? rgb_value(*c) : json::null(); }

json::Value bubble_value(const Bubble& b) {
    json::Object o;
    add_rect(o, b.x, b.y, b.w, b.h);
    json::Array spans;
    spans.reserve(b.spans.size());
    for (const BubbleBand& band : b.spans)
        spans.push_back(json::array({json::float32(band.left), json::float32(band.right)}));
    o.push_back({"spans", json::array(std::move(spans))});
    o.push_back({"fill", rgb_value(b.fill)});
    return json::object(std::move(o));
}

json::Value box_value(const OcrBox& box) {
    json::Object o;
    add_rect(o, box.x, box.y, box.w, box.h);
    // Text that is not UTF-8 cannot be stored; keep the rest of it rather than lose the whole save.
    o.push_back({"text", json::string(utf8_lossy(box.text))});
    // A missing bubble, paper or ink is written as an explicit null, which the reader treats like
    // an absent field, so every box is written with all nine fields.
    o.push_back({"bubble", box.bubble ? bubble_value(*box.bubble) : json::null()});
    o.push_back({"paper", optional_rgb_value(box.paper)});
    o.push_back({"ink", optional_rgb_value(box.ink)});
    o.push_back({"hidden", json::boolean(box.hidden)});
    return json::object(std::move(o));
}

}  // namespace

std::expected<std::filesystem::path, std::string> ocr_results_path(std::string_view manga_id,
                                                                   std::optional<std::size_t> chapter) {
    // The id is checked before any filesystem access, so an invalid id never creates the folder.
    if (!is_manga_id(manga_id)) return std::unexpected("invalid manga id \"" + std::string(manga_id) + "\"");
    auto folder = program_folder();
    if (!folder) return std::unexpected(folder.error());
    std::filesystem::path ocr = *folder / "ocr";
    std::error_code ec;
    std::filesystem::create_directories(ocr, ec);
    if (ec) return std::unexpected(ec.message());
    // For example, chapter 3 gives "{id}__3.json" and no chapter gives "{id}__flat.json".
    std::string name = std::string(manga_id) + "__" + (chapter ? std::to_string(*chapter) : "flat") + ".json";
    return ocr / name;
}

std::expected<OcrResults, std::string> parse_ocr_results(std::string_view text) {
    auto doc = json::parse(text);
    if (!doc) return std::unexpected(doc.error());
    auto members = json::to_object(*doc, "a map");
    if (!members) return std::unexpected(members.error());
    OcrResults results;
    // Every member is read, so a bad value is an error even when a later
    // repeat of its key would have replaced it.
    for (const json::Member& member : **members) {
        auto page = page_index(member);
        if (!page) return std::unexpected(page.error());
        auto items = json::to_array(member.value, "a sequence");
        if (!items) return std::unexpected(items.error());
        std::vector<OcrBox> boxes;
        boxes.reserve((*items)->size());
        for (const json::Value& item : **items) {
            auto box = read_box(item);
            if (!box) return std::unexpected(box.error());
            boxes.push_back(std::move(*box));
        }
        // When a key repeats, the later member replaces the earlier one's boxes.
        results[*page] = std::move(boxes);
    }
    return results;
}

std::expected<std::string, std::string> write_ocr_results(const OcrResults& results) {
    // Pages in ascending order, so that an unchanged map gives an unchanged file.
    std::vector<std::size_t> pages;
    pages.reserve(results.size());
    for (const auto& [page, boxes] : results) pages.push_back(page);
    std::sort(pages.begin(), pages.end());
    json::Object top;
    top.reserve(pages.size());
    for (std::size_t page : pages) {
        json::Array boxes;
        // at() cannot throw here because every entry in pages was taken from the map's own keys.
        for (const OcrBox& box : results.at(page)) boxes.push_back(box_value(box));
        top.push_back({std::to_string(page), json::array(std::move(boxes))});
    }
    return json::write_pretty(json::object(std::move(top)));
}

std::optional<OcrResults> load_ocr_results(const std::filesystem::path& path) {
    // A read error and a parse error both become nullopt, so callers cannot tell a missing file
    // from a corrupt one.
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::nullopt;
    auto results = parse_ocr_results(*bytes);
    if (!results) return std::nullopt;
    return std::move(*results);
}

OcrResults load_ocr_results_for_task(std::string_view manga_id, std::optional<std::size_t> chapter) {
    try {
        auto path = ocr_results_path(manga_id, chapter);
        if (!path) return {};
        return load_ocr_results(*path).value_or(OcrResults{});
    } catch (...) {
        return {};
    }
}

std::optional<OcrResultsWrite> prepare_ocr_results_save(std::string_view manga_id,
                                                        std::optional<std::size_t> chapter,
                                                        const OcrResults& results, std::uint64_t order) {
    try {
        auto path = ocr_results_path(manga_id, chapter);
        if (!path) return std::nullopt;
        // The reader may save before the chapter's stored results have reached
        // it (leaving at once, a page recognised first): stored pages that the
        // snapshot lacks are kept, so a save never drops them.
        std::optional<OcrResults> stored = load_ocr_results(*path);
        // missing is set as soon as any stored page key is absent from the snapshot. Nothing is
        // merged when the file is absent or invalid.
        bool missing = false;
        if (stored) {
            for (const auto& entry : *stored) missing = missing || !results.contains(entry.first);
        }
        std::expected<std::string, std::string> text;
        if (missing) {
            OcrResults merged = results;
            // try_emplace only inserts keys that are absent, so the snapshot wins for pages
            // present in both. For example, stored {0,1,2} and snapshot {0,2} give page 1 from the
            // file and pages 0 and 2 from the snapshot. stored is moved from because it is not
            // used again.
            for (auto& [page, boxes] : *stored) merged.try_emplace(page, std::move(boxes));
            text = write_ocr_results(merged);
        } else {
            text = write_ocr_results(results);
        }
        if (!text) return std::nullopt;
        // order is carried along unchanged for write_file_ordered.
        return OcrResultsWrite{std::move(*path), std::move(*text), order};
    } catch (...) {
        return std::nullopt;
    }
}

void write_ocr_results_job(const OcrResultsWrite& write) {
    try {
        // The test given to the writer for a piece of bytes is whether they parse as a results
        // file.
        auto readable = [](std::string_view bytes) { return parse_ocr_results(bytes).has_value(); };
        (void)write_file_ordered(write.path, write.text, write.order, readable);
    } catch (...) {
        // Dropped like any failed save; the next change writes the file again.
    }
}

void save_ocr_results_for_task(std::string_view manga_id, std::optional<std::size_t> chapter,
                               const OcrResults& results, std::uint64_t order) {
    // Both steps run in the calling thread, and nothing is written when preparing fails.
    if (auto write = prepare_ocr_results_save(manga_id, chapter, results, order)) write_ocr_results_job(*write);
}

}  // namespace fg
