# Text-region detection: canvas fitting, resizing, masks, blobs and mapping back to the page.
fg_add_test(ocr_detection_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/detection_test.cpp
          ${CMAKE_SOURCE_DIR}/src/ocr/detection.cpp
  LIBS fg_manga)
