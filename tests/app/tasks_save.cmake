fg_add_test(app_tasks_save_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tasks_save_test.cpp LIBS fg_app)
