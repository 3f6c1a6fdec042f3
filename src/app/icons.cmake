# Compiles the interface's lucide drawings into fg_app at build time.
# Each entry is <name>[=<file in the lucide set>]; three names of ours have no
# file of that name in the pinned lucide release, so the closest drawing stands in.
set(fg_icons
  arrow-left image-down folder-plus window-panels=panels-top-left chevron-left
  pilcrow-left chevrons-left chevron-right pilcrow-right chevrons-right
  unfold-vertical gallery-vertical unfold-horizontal
  space-around=align-vertical-space-around rectangle-vertical
  between-vertical=align-vertical-justify-center eye info scan check trash-2
  braces upload eye-off library zoom-in download zoom-out book-open file-plus
  scan-text)

set(fg_icon_decls "")
set(fg_icon_rows "")
set(fg_icon_index 0)
foreach(entry IN LISTS fg_icons)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 file)
  else()
    set(file ${name})
  endif()
  set(svg ${FG_LUCIDE_ICONS}/${file}.svg)
  if(NOT EXISTS ${svg})
    message(FATAL_ERROR "icon drawing ${svg} is missing: run scripts/install-deps.sh")
  endif()
  set(symbol fg_icon_${fg_icon_index})
  fg_embed(fg_app ${symbol} ${svg})
  string(APPEND fg_icon_decls "extern const unsigned char ${symbol}[];\nextern const std::size_t ${symbol}_size;\n")
  string(APPEND fg_icon_rows "    {\"${name}\", ${symbol}, &${symbol}_size},\n")
  math(EXPR fg_icon_index "${fg_icon_index} + 1")
endforeach()

file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/icon_table.cpp CONTENT
"// Generated from src/app/icons.cmake.
#include <cstddef>
#include <string_view>

${fg_icon_decls}
namespace fg::detail {
namespace {
struct Row { const char* name; const unsigned char* bytes; const std::size_t* size; };
const Row rows[] = {
${fg_icon_rows}};
}  // namespace
std::size_t embedded_icon_count() { return ${fg_icon_index}; }
std::string_view embedded_icon_name(std::size_t i) { return rows[i].name; }
std::string_view embedded_icon_svg(std::size_t i) {
  return {reinterpret_cast<const char*>(rows[i].bytes), *rows[i].size};
}
}  // namespace fg::detail
" @ONLY)
target_sources(fg_app PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/icon_table.cpp)
