fg_add_test(ui_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp LIBS fg_ui)
