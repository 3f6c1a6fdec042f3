# Renders the reader offscreen into the build folder for review.
fg_add_test(app_reader_screen_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reader_screen_test.cpp
  LIBS fg_app QT)
target_compile_definitions(app_reader_screen_test PRIVATE FG_SHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
