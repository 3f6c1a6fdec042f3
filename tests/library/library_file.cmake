fg_add_test(library_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_file_test.cpp LIBS fg_library)
