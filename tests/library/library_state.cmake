fg_add_test(library_state_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_state_test.cpp LIBS fg_library)
