fg_add_test(app_icon_widgets_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/icons_widgets_test.cpp LIBS fg_app)
