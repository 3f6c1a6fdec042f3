add_executable(bench_decode ${CMAKE_CURRENT_LIST_DIR}/decode_bench.cpp)
target_link_libraries(bench_decode PRIVATE fg_manga benchmark::benchmark
  PkgConfig::TURBOJPEG PkgConfig::SPNG PkgConfig::WEBP PkgConfig::AVIF)

# Mutation fuzzer for the decoder; build it with -DFG_SANITIZE=ON in a folder of
# its own and run it by hand (never part of the test run).
pkg_check_modules(FG_FUZZ_WEBPMUX REQUIRED IMPORTED_TARGET libwebpmux)
add_executable(decode_fuzz ${CMAKE_CURRENT_LIST_DIR}/decode_fuzz.cpp)
target_include_directories(decode_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(decode_fuzz PRIVATE fg_manga
  PkgConfig::TURBOJPEG PkgConfig::SPNG PkgConfig::WEBP PkgConfig::FG_FUZZ_WEBPMUX PkgConfig::AVIF)
