fg_add_test(ui_gallery_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gallery_test.cpp LIBS fg_ui QT)
target_compile_definitions(ui_gallery_test PRIVATE FG_BINARY_DIR="${CMAKE_BINARY_DIR}")
