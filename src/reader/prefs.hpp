#pragma once
// The reader's five view settings and their file "prefs.json".

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace fg {

enum class FitMode : std::uint8_t { FitBothSides = 0, FitWidth = 1, FitHeight = 2, OriginalSize = 3 };
enum class ReadingMode : std::uint8_t { SinglePage = 0, DoublePage = 1, VerticalScroll = 2 };
enum class Direction : std::uint8_t { LeftToRight = 0, RightToLeft = 1 };
enum class Spacing : std::uint8_t { WithSpace = 0, WithoutSpace = 1 };

struct ReaderPrefs {
    FitMode fit_mode = FitMode::FitHeight;
    ReadingMode reading_mode = ReadingMode::SinglePage;
    Direction direction = Direction::LeftToRight;
    Spacing spacing = Spacing::WithSpace;
    float zoom = 1.0f;

    friend bool operator==(const ReaderPrefs&, const ReaderPrefs&) = default;
};

// The program folder joined with "prefs.json" (the folder is created).
std::expected<std::filesystem::path, std::string> prefs_path();

// The file's text: an object or an array of the five fields; any error fails.
std::expected<ReaderPrefs, std::string> parse_reader_prefs(std::string_view text);

// The exact text written to "prefs.json" (five keys, no final line break).
std::string write_reader_prefs(const ReaderPrefs& prefs);

// Reads and parses the whole file.
std::expected<ReaderPrefs, std::string> load_reader_prefs(const std::filesystem::path& path);

// Body of the boot's preferences load: the stored settings, or the defaults
// when there is no folder or the file is missing or cannot be read.
ReaderPrefs load_prefs_for_task();

// Body of a preferences save: writes `prefs` (copied when the save was
// requested, with `order` from next_save_order()). Failures are dropped; an
// existing file that cannot be read is set aside before it is replaced.
void save_prefs_for_task(const ReaderPrefs& prefs, std::uint64_t order);

}  // namespace fg
