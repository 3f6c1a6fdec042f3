#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "test_env.hpp"

int main(int argc, char** argv) {
  fgtest::install_environment();
  // Listing the tests (CTest's discovery) must work without any display.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  testing::InitGoogleTest(&argc, argv);
  std::optional<QApplication> app;
  if (!listing) app.emplace(argc, argv);
  return RUN_ALL_TESTS();
}
