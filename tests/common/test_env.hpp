#pragma once
#include <filesystem>

namespace fgtest {

// The fresh HOME folder of the running test (made before each test starts).
std::filesystem::path home();

// A fresh empty folder below the test's HOME.
std::filesystem::path temp_dir(const char* name = "tmp");

// Installs the listener that gives every test its own HOME and unsets
// XDG_DATA_HOME. Called by the shared mains.
void install_environment();

}  // namespace fgtest
