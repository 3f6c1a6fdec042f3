fg_add_test(support_json_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_test.cpp LIBS fg_support)
