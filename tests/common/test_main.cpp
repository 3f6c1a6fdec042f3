/*
 * Installs the per-test HOME setup, then parses Google Test's flags and runs the tests.
 */
#include <gtest/gtest.h>

#include "test_env.hpp"

int main(int argc, char** argv) {
  fgtest::install_environment();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
