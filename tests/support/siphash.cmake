fg_add_test(support_siphash_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/siphash_test.cpp LIBS fg_support)
