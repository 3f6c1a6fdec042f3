# Renders the screens offscreen into the build folder for review.
fg_add_test(app_screens_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_shots_test.cpp
  LIBS fg_app QT)
target_compile_definitions(app_screens_test PRIVATE FG_SHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
