add_executable(bench_screens ${CMAKE_CURRENT_LIST_DIR}/screens_bench.cpp)
target_link_libraries(bench_screens PRIVATE fg_app benchmark::benchmark)
