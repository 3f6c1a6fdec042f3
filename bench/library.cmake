add_executable(bench_library_import ${CMAKE_CURRENT_LIST_DIR}/library_import.cpp)
target_link_libraries(bench_library_import PRIVATE fg_library benchmark::benchmark)
