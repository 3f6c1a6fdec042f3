fg_add_test(reader_page_sizes_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_sizes_test.cpp
          ${CMAKE_SOURCE_DIR}/src/reader/page_sizes.cpp
          ${CMAKE_SOURCE_DIR}/src/reader/reader_nav.cpp
  LIBS fg_ui fg_support)
