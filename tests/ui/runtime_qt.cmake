# The Qt file dialog behind the dialog step (offscreen, no display needed).
fg_add_test(ui_runtime_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runtime_dialog_test.cpp
  LIBS fg_ui Qt6::Widgets
  QT)
