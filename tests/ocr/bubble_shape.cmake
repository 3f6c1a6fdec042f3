# Built from its own sources so that the test does not wait for the recognition engine.
fg_add_test(ocr_bubble_shape_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bubble_shape_test.cpp ${CMAKE_SOURCE_DIR}/src/ocr/bubble_shape.cpp
  LIBS fg_support)
