add_executable(bench_sources_listing ${CMAKE_CURRENT_LIST_DIR}/sources_listing.cpp)
target_link_libraries(bench_sources_listing PRIVATE fg_manga PkgConfig::LIBZIP benchmark::benchmark)
