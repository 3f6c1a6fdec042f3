fg_add_test(app_update_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_test.cpp ${CMAKE_CURRENT_LIST_DIR}/update_frames_test.cpp
  LIBS fg_app)
