fg_add_test(ui_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp LIBS fg_ui QT)
