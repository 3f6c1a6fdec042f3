# Built from its own source so that the test does not wait for the recognition engine.
fg_add_test(ocr_json_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ocr_json_test.cpp ${CMAKE_SOURCE_DIR}/src/ocr/ocr_json.cpp
  LIBS fg_support)
