fg_add_test(ui_events_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/events_test.cpp LIBS fg_ui)
