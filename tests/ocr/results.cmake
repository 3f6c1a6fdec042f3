# Compiled with its own source so that the test does not wait for the recognition engine.
fg_add_test(ocr_results_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/results_test.cpp ${CMAKE_SOURCE_DIR}/src/ocr/results_file.cpp
  LIBS fg_support)
