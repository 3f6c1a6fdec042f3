fg_add_test(app_boot_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/boot_test.cpp LIBS fg_app)
