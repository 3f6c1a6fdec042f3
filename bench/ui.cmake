add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_frame_bench.cpp)
target_link_libraries(ui_bench PRIVATE fg_ui benchmark::benchmark)
