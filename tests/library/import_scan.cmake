fg_add_test(library_import_scan_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_scan_test.cpp ${CMAKE_SOURCE_DIR}/tests/manga/fixtures/rar_writer.cpp
  LIBS fg_library PkgConfig::LIBZIP)
