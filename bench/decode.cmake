add_executable(bench_decode ${CMAKE_CURRENT_LIST_DIR}/decode_bench.cpp)
target_link_libraries(bench_decode PRIVATE fg_manga benchmark::benchmark
  PkgConfig::TURBOJPEG PkgConfig::SPNG PkgConfig::WEBP PkgConfig::AVIF)
