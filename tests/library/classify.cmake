fg_add_test(library_classify_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/classify_test.cpp LIBS fg_library)
