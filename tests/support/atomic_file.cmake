fg_add_test(support_atomic_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/atomic_file_test.cpp LIBS fg_support)
