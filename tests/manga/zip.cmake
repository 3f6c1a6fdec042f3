fg_add_test(fg_manga_zip_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_tests.cpp
  LIBS fg_manga fg_test_archive_fixtures)
