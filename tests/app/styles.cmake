# Styles are pure values: compiled on their own so that the test does not wait
# for the rest of the application.
fg_add_test(app_styles_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/styles_test.cpp ${CMAKE_SOURCE_DIR}/src/app/styles.cpp
  LIBS fg_ui)
