/*
 * Converts ReaderPrefs to and from the JSON text of "prefs.json" and wraps loading and saving for
 * background tasks. Each enum is written as the name at its numeric position in a name array and
 * read back by matching that name, so array order must follow the enum values. Parsing splits the
 * document into five field slots by kFields, and each slot present overrides the matching default.
 * Loading falls back to defaults on any failure; saving hands write_file_ordered a check that text
 * parses back as preferences.
 */
#include "reader/prefs.hpp"

#include <array>

#include "support/atomic_file.hpp"
#include "support/json.hpp"
#include "support/program_folder.hpp"

namespace fg {
namespace {

namespace json = fg::json;

// The order here fixes the slot indexes s[0] to s[4] used in parse_reader_prefs.
constexpr std::array<std::string_view, 5> kFields{"fit_mode", "reading_mode", "direction", "spacing",
                                                  "zoom"};
// Position equals the enum value, for reading and writing alike; reordering an array changes what
// stored names mean.
constexpr std::array<std::string_view, 4> kFitModes{"FitBothSides", "FitWidth", "FitHeight",
                                                    "OriginalSize"};
constexpr std::array<std::string_view, 3> kReadingModes{"SinglePage", "DoublePage", "VerticalScroll"};
constexpr std::array<std::string_view, 2> kDirections{"LeftToRight", "RightToLeft"};
constexpr std::array<std::string_view, 2> kSpacings{"WithSpace", "WithoutSpace"};

// A unit variant: "Name" or {"Name": null}; gives the variant's position in `names`.
template <std::size_t N>
std::expected<std::size_t, std::string> read_variant(const json::Value& v,
                                                     const std::array<std::string_view, N>& names,
                                                     std::string_view what) {
    auto tagged = json::to_tagged(v, what);
    if (!tagged) return std::unexpected(tagged.error());
    for (std::size_t i = 0; i < N; ++i) {
        if (tagged->name != names[i]) continue;
        // A null payload still counts as a unit variant: {"FitWidth": null} reads as FitWidth,
        // while {"FitWidth": 1} fails.
        if (tagged->payload && !tagged->payload->is_null())
            return std::unexpected(json::type_error(*tagged->payload, "unit variant"));
        return i;
    }
    std::string expected;
    // Builds the list of accepted names for the error, e.g. "`LeftToRight`, `RightToLeft`" for
    // directions.
    for (std::size_t i = 0; i < N; ++i) expected += (i ? ", `" : "`") + std::string(names[i]) + "`";
    return std::unexpected(
        json::error_at(v, "unknown variant `" + std::string(tagged->name) + "`, expected one of " + expected));
}

template <typename Enum, std::size_t N>
std::expected<void, std::string> read_enum(const json::Value* v, const std::array<std::string_view, N>& names,
                                           std::string_view what, Enum& out) {
    // A field missing from the file leaves `out` at its default and is not an error.
    if (!v) return {};
    auto index = read_variant(*v, names, what);
    if (!index) return std::unexpected(index.error());
    // The cast holds because each array index equals the enum's underlying value.
    out = static_cast<Enum>(*index);
    return {};
}

}  // namespace

std::expected<std::filesystem::path, std::string> prefs_path() {
    auto folder = program_folder();
    if (!folder) return std::unexpected(folder.error());
    return *folder / "prefs.json";
}

std::expected<ReaderPrefs, std::string> parse_reader_prefs(std::string_view text) {
    auto doc = json::parse(text);
    if (!doc) return std::unexpected(doc.error());
    auto slots = json::record_fields(*doc, kFields, 0, "struct ReaderPrefs");
    if (!slots) return std::unexpected(slots.error());
    const auto& s = *slots;
    ReaderPrefs prefs;
    // The first failing field stops parsing, so a single bad value rejects the whole file.
    if (auto r = read_enum(s[0], kFitModes, "enum FitMode", prefs.fit_mode); !r) return std::unexpected(r.error());
    if (auto r = read_enum(s[1], kReadingModes, "enum ReadingMode", prefs.reading_mode); !r)
        return std::unexpected(r.error());
    if (auto r = read_enum(s[2], kDirections, "enum Direction", prefs.direction); !r)
        return std::unexpected(r.error());
    if (auto r = read_enum(s[3], kSpacings, "enum Spacing", prefs.spacing); !r) return std::unexpected(r.error());
    // An absent zoom keeps 1.0; a present one is taken as parsed, without clamping to the zoom
    // steps' range.
    if (s[4]) {
        auto zoom = json::to_f32(*s[4]);
        if (!zoom) return std::unexpected(zoom.error());
        prefs.zoom = *zoom;
    }
    return prefs;
}

std::string write_reader_prefs(const ReaderPrefs& prefs) {
    json::Object o;
    // Each enum is written by its name, which read_variant accepts back, so a written file parses
    // to the same settings.
    o.push_back({"fit_mode", json::string(std::string(kFitModes[static_cast<std::size_t>(prefs.fit_mode)]))});
    o.push_back({"reading_mode",
                 json::string(std::string(kReadingModes[static_cast<std::size_t>(prefs.reading_mode)]))});
    o.push_back({"direction", json::string(std::string(kDirections[static_cast<std::size_t>(prefs.direction)]))});
    o.push_back({"spacing", json::string(std::string(kSpacings[static_cast<std::size_t>(prefs.spacing)]))});
    o.push_back({"zoom", json::float32(prefs.zoom)});
    // Only fixed ASCII names and a number: writing cannot fail.
    return json::write_pretty(json::object(std::move(o))).value_or("");
}

std::expected<ReaderPrefs, std::string> load_reader_prefs(const std::filesystem::path& path) {
    // A read error is passed up as the error text, unlike the task wrappers below.
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::unexpected(bytes.error());
    return parse_reader_prefs(*bytes);
}

ReaderPrefs load_prefs_for_task() {
    // Exceptions from the folder lookup or file reading become defaults as well, so the boot load
    // never throws.
    try {
        auto path = prefs_path();
        if (!path) return ReaderPrefs{};
        return load_reader_prefs(*path).value_or(ReaderPrefs{});
    } catch (...) {
        return ReaderPrefs{};
    }
}

void save_prefs_for_task(const ReaderPrefs& prefs, std::uint64_t order) {
    try {
        auto path = prefs_path();
        if (!path) return;
        // Lets write_file_ordered judge whether a file's text is readable preferences; `order` is
        // passed through unchanged.
        auto readable = [](std::string_view bytes) { return parse_reader_prefs(bytes).has_value(); };
        (void)write_file_ordered(*path, write_reader_prefs(prefs), order, readable);
    } catch (...) {
        // A failed save is dropped; the next settings change writes again.
    }
}

}  // namespace fg
