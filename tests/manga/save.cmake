fg_add_test(manga_save_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_test.cpp
  LIBS fg_manga fg_test_archive_fixtures PkgConfig::LIBZIP PkgConfig::SPNG)
