fg_add_test(reader_page_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_window_test.cpp
          ${CMAKE_SOURCE_DIR}/src/reader/page_window.cpp
          ${CMAKE_SOURCE_DIR}/src/reader/reader_nav.cpp
          ${CMAKE_SOURCE_DIR}/src/reader/page_sizes.cpp
  LIBS fg_ui fg_support)
