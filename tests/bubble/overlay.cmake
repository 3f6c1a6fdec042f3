fg_add_test(bubble_overlay_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/overlay_test.cpp
  LIBS fg_bubble)
fg_add_test(bubble_overlay_render_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/overlay_render_test.cpp
  LIBS fg_bubble
  QT)
