fg_add_test(manga_pdf_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pdf_test.cpp LIBS fg_manga)
fg_add_test(manga_pdf_poison_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pdf_poison_test.cpp LIBS fg_manga)

# The library is found relative to the executable, so each lookup case is an
# executable in a folder of its own.
set(fg_pdf_case_dirs
  ${CMAKE_BINARY_DIR}/pdfium-missing/bin
  ${CMAKE_BINARY_DIR}/pdfium-broken/bin
  ${CMAKE_BINARY_DIR}/pdfium-libdir/bin)
file(MAKE_DIRECTORY ${fg_pdf_case_dirs} ${CMAKE_BINARY_DIR}/pdfium-libdir/lib)
file(WRITE ${CMAKE_BINARY_DIR}/pdfium-broken/bin/libpdfium.so "this is not a shared library\n")
configure_file(${FG_PDFIUM_SO} ${CMAKE_BINARY_DIR}/pdfium-libdir/lib/libpdfium.so COPYONLY)
foreach(fg_case RANGE 2)
  list(GET fg_pdf_case_dirs ${fg_case} fg_case_dir)
  set(fg_case_name manga_pdf_binding${fg_case}_test)
  fg_add_test(${fg_case_name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/pdf_binding_test.cpp LIBS fg_manga)
  target_compile_definitions(${fg_case_name} PRIVATE FG_PDFIUM_CASE=${fg_case})
  set_target_properties(${fg_case_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${fg_case_dir})
endforeach()
