fg_add_test(app_views_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views_menu_test.cpp ${CMAKE_CURRENT_LIST_DIR}/views_press_test.cpp
  LIBS fg_app QT)
target_compile_definitions(app_views_test PRIVATE FG_SHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
