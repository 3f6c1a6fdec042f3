# Built from its own source so that the test does not wait for the recognition engine.
fg_add_test(ocr_paper_ink_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paper_ink_test.cpp ${CMAKE_SOURCE_DIR}/src/ocr/paper_ink.cpp
  LIBS fg_support)
