/*
 * Gives every test its own HOME below one temporary root. install_environment sets a UTF-8
 * character type, makes the root with mkdtemp under TMPDIR or /tmp, falling back to the system
 * temp folder, and unsets XDG_DATA_HOME. It then appends a listener that, before each test,
 * creates a numbered home, points HOME at it and unsets XDG_DATA_HOME again. temp_dir draws on the
 * same counter, so folder names never repeat within a run.
 */
#include "test_env.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fgtest {
namespace {

std::filesystem::path g_root;
std::filesystem::path g_home;
std::atomic<int> g_counter{0};

class HomeListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    g_home = g_root / ("home-" + std::to_string(g_counter++));
    std::filesystem::create_directories(g_home);
    setenv("HOME", g_home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
};

}  // namespace

std::filesystem::path home() { return g_home; }

std::filesystem::path temp_dir(const char* name) {
  auto dir = g_home / (std::string(name) + "-" + std::to_string(g_counter++));
  std::filesystem::create_directories(dir);
  return dir;
}

void install_environment() {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/fgtest-XXXXXX";
  if (char* made = mkdtemp(pattern.data())) g_root = made;
  else g_root = std::filesystem::temp_directory_path();
  unsetenv("XDG_DATA_HOME");
  testing::UnitTest::GetInstance()->listeners().Append(new HomeListener);
}

}  // namespace fgtest
