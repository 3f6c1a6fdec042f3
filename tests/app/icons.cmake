fg_add_test(app_icons_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/icons_test.cpp LIBS fg_app)
