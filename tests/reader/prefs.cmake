# Compiled with its own source so that the test does not wait for the whole reader module.
fg_add_test(reader_prefs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefs_test.cpp ${CMAKE_SOURCE_DIR}/src/reader/prefs.cpp
  LIBS fg_support)
