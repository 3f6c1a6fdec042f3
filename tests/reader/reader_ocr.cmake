# The reader's recognition queue, box edits, hiding and colour estimation.
fg_add_test(reader_ocr_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reader_ocr_test.cpp
          ${CMAKE_SOURCE_DIR}/src/reader/reader_ocr.cpp
  LIBS fg_ocr fg_ui fg_support QT)
