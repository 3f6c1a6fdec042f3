/*
 * Finds the per-user data folder for the program and makes sure it exists. program_folder takes a
 * base from base_folder, which reads XDG_DATA_HOME or else builds on the home folder. home_folder
 * prefers HOME and only then asks the user database. Any failure along that chain ends in the same
 * "no config dir" error.
 */
#include "support/program_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

namespace fg {
namespace {

std::optional<std::filesystem::path> home_from_user_database() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to report, so 16384 bytes is the start then. On ERANGE
  // the buffer doubles (16 KiB, 32 KiB, up to 1 MiB) and then stops growing.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  // found stays null when there is no entry or the lookup failed, and an empty home field counts
  // as none.
  if (!found || !found->pw_dir || !*found->pw_dir) return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> home_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home);
  return home_from_user_database();
}

std::optional<std::filesystem::path> base_folder() {
#ifdef __APPLE__
  if (auto home = home_folder()) return *home / "Library" / "Application Support";
  return std::nullopt;
#else
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is used; a relative or empty one falls through to the
  // home-based default.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg);
  if (auto home = home_folder()) return *home / ".local" / "share";
  return std::nullopt;
#endif
}

}  // namespace

std::expected<std::filesystem::path, std::string> program_folder() {
  const auto base = base_folder();
  if (!base) return std::unexpected(std::string("no config dir"));
  auto folder = *base / "farrowglint";
  std::error_code ec;
  // A folder that already exists is no error for create_directories; is_directory then confirms
  // the path really is a folder.
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) return std::unexpected(std::string("no config dir"));
  return folder;
}

}  // namespace fg
