# libvips is the baseline of the cover benchmark only.
pkg_check_modules(FG_VIPS REQUIRED IMPORTED_TARGET vips)
add_executable(bench_cover ${CMAKE_CURRENT_LIST_DIR}/cover_bench.cpp)
target_link_libraries(bench_cover PRIVATE fg_library benchmark::benchmark PkgConfig::FG_VIPS
  PkgConfig::TURBOJPEG PkgConfig::SPNG PkgConfig::WEBP PkgConfig::AVIF)
