fg_add_test(app_shortcuts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shortcuts_test.cpp
  LIBS fg_app)
