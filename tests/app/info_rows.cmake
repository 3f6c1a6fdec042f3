# The row builders are plain functions over the domain libraries, so the test
# compiles their source itself instead of waiting for the whole app library.
fg_add_test(app_info_rows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/info_rows_test.cpp ${CMAKE_SOURCE_DIR}/src/app/info_rows.cpp
  LIBS fg_manga fg_test_archive_fixtures PkgConfig::TURBOJPEG PkgConfig::SPNG PkgConfig::WEBP)
