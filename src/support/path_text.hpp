#pragma once
// Path text rules shared by the library and the page sources: components,
// names, stems and extensions, and the natural order of names and paths.
//
// These differ from std::filesystem on purpose: ".png" has no extension, a
// trailing "/" adds no empty component, "." counts only at the start of a
// relative path. Paths are byte strings; text that is not valid UTF-8 is
// shown with U+FFFD in place of each bad sequence.

#include <compare>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fg {

// Raw components: the root is "/", repeated separators count once, a
// trailing separator adds nothing, "." counts only as the first component of
// a relative path, ".." wherever it stands. Views point into `p`'s text.
std::vector<std::string_view> path_components(const std::filesystem::path& p);

// The final component when it is a name (not the root, "." or "..").
std::optional<std::string_view> path_file_name(const std::filesystem::path& p);

// The name without the text from its last dot on; a name whose only dot is
// its first character stays whole.
std::optional<std::string_view> path_file_stem(const std::filesystem::path& p);

// The text after the last dot of the name; none for a name without a dot or
// whose only dot is its first character.
std::optional<std::string_view> path_extension(const std::filesystem::path& p);

// The same rules on one bare name (as in an archive entry's last component).
std::optional<std::string_view> name_extension(std::string_view name);
std::string_view name_stem(std::string_view name);

// The path without its last component; none for the root or an empty path.
std::optional<std::filesystem::path> path_parent(const std::filesystem::path& p);

// True when `prefix`'s components are the first components of `p`.
bool path_starts_with(const std::filesystem::path& p, const std::filesystem::path& prefix);

// The path's text for display and hashing (U+FFFD for bad bytes).
std::string path_display(const std::filesystem::path& p);

// Natural order: runs of ASCII digits by value (saturating at 2^64 - 1),
// ASCII letters without regard to case, anything else by code point.
std::strong_ordering natural_cmp(std::string_view a, std::string_view b);

// Component-wise natural order; fewer components first on a tie.
std::strong_ordering compare_paths_natural(const std::filesystem::path& a,
                                           const std::filesystem::path& b);

// Order of directory-walk entries: compare_paths_natural on full paths.
std::strong_ordering compare_page_paths(const std::filesystem::directory_entry& a,
                                        const std::filesystem::directory_entry& b);

// Extension tests; the extension is given without its dot. Matching folds
// ASCII capitals only; text that is not valid UTF-8 never matches.
bool is_image_extension(std::string_view ext);
bool is_archive_extension(std::string_view ext);
bool is_pdf_extension(std::string_view ext);
bool is_rar_extension(const std::filesystem::path& p);

// The deepest folder holding all of `paths`, or none.
std::optional<std::filesystem::path> common_parent_dir(std::span<const std::filesystem::path> paths);

}  // namespace fg
