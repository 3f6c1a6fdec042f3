fg_add_test(fg_manga_sources_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sources_tests.cpp
  LIBS fg_manga fg_test_archive_fixtures)
