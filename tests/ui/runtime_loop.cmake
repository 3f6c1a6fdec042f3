# The run loop on a real (offscreen) window.
fg_add_test(ui_runtime_loop_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runtime_loop_test.cpp
  LIBS fg_ui Qt6::Widgets
  QT)
