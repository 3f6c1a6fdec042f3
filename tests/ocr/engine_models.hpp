#pragma once
// Generates the tiny stand-in models of tests/ocr/models into a folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fgtest {

inline bool make_tiny_models(const std::filesystem::path& dir, const std::string& extra_args = {}) {
    const std::string cmd = "/usr/bin/python3 '" + std::string(FG_SOURCE_DIR) + "/tests/ocr/models/make_models.py' '" +
                            dir.string() + "' " + extra_args;
    const bool ok = std::system(cmd.c_str()) == 0;
    if (!ok) ADD_FAILURE() << "could not generate the stand-in models: " << cmd;
    return ok;
}

}  // namespace fgtest
