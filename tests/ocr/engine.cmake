# The recognition engine over generated stand-in models, its lock, and whole pages.
fg_add_test(ocr_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/engine_page_test.cpp
  LIBS fg_ocr)
