# Archive writers shared by the tests of this module (and any other test).
add_library(fg_test_archive_fixtures STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fixtures/rar_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixtures/zip_writer.cpp)
target_include_directories(fg_test_archive_fixtures PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fg_test_archive_fixtures PUBLIC PkgConfig::LIBZIP)

fg_add_test(fg_manga_rar_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rar_tests.cpp
  LIBS fg_manga fg_test_archive_fixtures PkgConfig::LIBARCHIVE)
