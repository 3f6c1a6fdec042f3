# Recognition and the editors of recognised text in `update`, and the page recognition task.
fg_add_test(app_recognition_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/recognition_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/recognition_editors_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/recognition_tasks_test.cpp
  LIBS fg_app QT)
