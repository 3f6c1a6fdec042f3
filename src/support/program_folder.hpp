#pragma once
// The folder that holds everything the program keeps between runs.

#include <expected>
#include <filesystem>
#include <string>

namespace fg {

// $XDG_DATA_HOME/farrowglint when XDG_DATA_HOME is set and absolute, else
// <home>/.local/share/farrowglint, where home is HOME when set and not empty,
// else the user database's entry for the real user id. The folder is created
// with all missing parents on every call. Errors: "no config dir".
// (On macOS: <home>/Library/Application Support/farrowglint.)
std::expected<std::filesystem::path, std::string> program_folder();

}  // namespace fg
