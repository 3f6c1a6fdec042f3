fg_add_test(app_screens_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_rules_test.cpp ${CMAKE_SOURCE_DIR}/src/app/library_screen.cpp ${CMAKE_SOURCE_DIR}/src/app/details_screen.cpp ${CMAKE_SOURCE_DIR}/src/app/widgets_common.cpp
  LIBS fg_support)
