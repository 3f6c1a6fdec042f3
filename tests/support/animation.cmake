fg_add_test(animation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/animation_test.cpp LIBS fg_support)
