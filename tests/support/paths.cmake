fg_add_test(support_paths_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paths_text_test.cpp ${CMAKE_CURRENT_LIST_DIR}/paths_program_folder_test.cpp
  LIBS fg_support)
