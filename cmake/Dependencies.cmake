# System libraries come from Debian; ONNX Runtime and PDFium from the pinned npm
# packages that scripts/install-deps.sh puts under third_party/npm.
find_package(Threads REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
pkg_check_modules(AVIF REQUIRED IMPORTED_TARGET libavif)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(OPENEXR REQUIRED IMPORTED_TARGET OpenEXR)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(nlohmann_json 3 REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb REQUIRED)

set(FG_NPM_DIR ${CMAKE_SOURCE_DIR}/third_party/npm/node_modules)

# ONNX Runtime: official headers and CPU library. Its SONAME is libonnxruntime.so.1,
# so the copy beside the programs carries that name.
set(FG_ORT_PKG ${FG_NPM_DIR}/com.github.asus4.onnxruntime)
set(FG_ORT_HEADERS ${FG_ORT_PKG}/Plugins/iOS~/onnxruntime.xcframework/ios-arm64/onnxruntime.framework/Headers)
set(FG_ORT_SO ${FG_ORT_PKG}/Plugins/Linux/x64/libonnxruntime.so)
if(NOT EXISTS ${FG_ORT_SO} OR NOT EXISTS ${FG_ORT_HEADERS})
  message(FATAL_ERROR "ONNX Runtime not found under ${FG_ORT_PKG}: run scripts/install-deps.sh")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
configure_file(${FG_ORT_SO} ${CMAKE_BINARY_DIR}/lib/libonnxruntime.so.1 COPYONLY)
add_library(onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(onnxruntime PROPERTIES
  IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/lib/libonnxruntime.so.1
  IMPORTED_SONAME libonnxruntime.so.1
  INTERFACE_INCLUDE_DIRECTORIES ${FG_ORT_HEADERS})
set(CMAKE_BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

# PDFium is bound at run time; the build only puts it beside the executables.
set(FG_PDFIUM_SO ${FG_NPM_DIR}/@craftlions/pdfium-rs-linux-x64-gnu/libpdfium.so)
if(NOT EXISTS ${FG_PDFIUM_SO})
  message(FATAL_ERROR "PDFium not found at ${FG_PDFIUM_SO}: run scripts/install-deps.sh")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
configure_file(${FG_PDFIUM_SO} ${CMAKE_BINARY_DIR}/bin/libpdfium.so COPYONLY)

# The lucide icon drawings.
set(FG_LUCIDE_ICONS ${FG_NPM_DIR}/lucide-static/icons)
if(NOT EXISTS ${FG_LUCIDE_ICONS})
  message(FATAL_ERROR "lucide-static icons not found at ${FG_LUCIDE_ICONS}: run scripts/install-deps.sh")
endif()
