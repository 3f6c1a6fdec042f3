# The recognition engine over generated stand-in models, and its lock.
fg_add_test(ocr_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_test.cpp
  LIBS fg_ocr)
