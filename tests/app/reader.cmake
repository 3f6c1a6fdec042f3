fg_add_test(app_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reader_update_test.cpp
  LIBS fg_app)
