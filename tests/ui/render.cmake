fg_add_test(ui_render_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp LIBS fg_ui QT)
