# Tasks, the executor, panic texts, the exit path and subscriptions.
fg_add_test(ui_runtime_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runtime_tasks_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/runtime_panic_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/runtime_pools_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/runtime_subscription_test.cpp
  LIBS fg_ui)
