# A real window: the test command starts Xvfb and exports DISPLAY. The window
# creates its own QApplication on the xcb platform.
fg_add_test(app_smoke_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/smoke_test.cpp
  LIBS fg_app Qt6::Widgets ENV QT_QPA_PLATFORM=xcb)
