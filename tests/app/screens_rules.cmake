fg_add_test(app_screens_rules_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_rules_test.cpp LIBS fg_app)
