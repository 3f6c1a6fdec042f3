/*
 * Checks that fg::program_folder resolves the farrowglint data folder under HOME or an absolute
 * XDG_DATA_HOME, creates missing parents on each call, and fails with "no config dir" when it
 * cannot create the folder. The tests set environment variables that later calls read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/test_env.hpp"
#include "support/program_folder.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, UsesHomeAndCreatesMissingParents) {
  // The chain must be absent at the start, so the is_directory checks below show that
  // program_folder created every level.
  ASSERT_FALSE(fs::exists(fgtest::home() / ".local"));
  auto folder = fg::program_folder();
  ASSERT_TRUE(folder.has_value()) << folder.error();
  EXPECT_EQ(*folder, fgtest::home() / ".local/share/farrowglint");
  EXPECT_TRUE(fs::is_directory(*folder));
  // Made again on every call.
  fs::remove_all(fgtest::home() / ".local");
  // The path held in folder is reused, so only the directory on disk is checked to have come back.
  ASSERT_TRUE(fg::program_folder().has_value());
  EXPECT_TRUE(fs::is_directory(*folder));
}

TEST(ProgramFolder, AbsoluteXdgDataHomeWinsRelativeIsIgnored) {
  const auto xdg = fgtest::temp_dir("xdg") / "deep/data";
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(fg::program_folder().value(), xdg / "farrowglint");
  // A relative value is ignored, not resolved against the working directory, so the HOME default
  // is used again.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(fg::program_folder().value(), fgtest::home() / ".local/share/farrowglint");
  unsetenv("XDG_DATA_HOME");
}

TEST(ProgramFolder, UncreatableFolderIsNoConfigDir) {
  const auto blocker = fgtest::home() / "file";
  std::ofstream(blocker) << "x";
  // HOME now names a regular file, so no directory can be created under it and the call must fail.
  setenv("HOME", blocker.c_str(), 1);
  auto folder = fg::program_folder();
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), "no config dir");
}

}  // namespace
