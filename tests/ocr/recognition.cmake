# Vocabulary, detokenising and the greedy decoding loop over scripted sessions.
fg_add_test(ocr_recognition_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/recognition_vocab_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/recognition_decode_test.cpp
          ${CMAKE_SOURCE_DIR}/src/ocr/vocab.cpp
          ${CMAKE_SOURCE_DIR}/src/ocr/detection.cpp
          ${CMAKE_SOURCE_DIR}/src/ocr/recognition.cpp
  LIBS fg_manga fg_support)
