fg_add_test(ui_editor_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_test.cpp LIBS fg_ui QT)
