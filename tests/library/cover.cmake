fg_add_test(library_cover_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cover_test.cpp
  LIBS fg_library PkgConfig::TURBOJPEG PkgConfig::SPNG PkgConfig::WEBP PkgConfig::AVIF)
