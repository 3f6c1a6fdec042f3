# Model downloads against a local HTTPS server with a certificate made by the test.
fg_add_test(ocr_download_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_test.cpp
          ${CMAKE_SOURCE_DIR}/src/ocr/download.cpp
          ${CMAKE_SOURCE_DIR}/src/ocr/model_files.cpp
  LIBS fg_support PkgConfig::CURL)
target_compile_definitions(ocr_download_test PRIVATE
  FG_RECOGNITION_MODEL_BASE="${FG_RECOGNITION_MODEL_BASE}"
  FG_DETECTOR_MODEL_BASE="${FG_DETECTOR_MODEL_BASE}")
