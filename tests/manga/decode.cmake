# The animated WebP fixture needs the muxer, which only the tests use.
pkg_check_modules(FG_WEBPMUX REQUIRED IMPORTED_TARGET libwebpmux)
fg_add_test(manga_decode_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/decode_test.cpp
  LIBS fg_manga fg_test_archive_fixtures PkgConfig::TURBOJPEG PkgConfig::SPNG PkgConfig::WEBP PkgConfig::FG_WEBPMUX
       PkgConfig::AVIF PkgConfig::TIFF PkgConfig::OPENEXR)
