# The form is loaded at run time, so only a test can tell that its object names still match
# what the program looks up (the table of common/formwidgets). The form and the style sheets are
# read from build/bin.
loventa_add_test(tst_formcontract
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_formcontract.cpp
  LIBS loventa_common Qt5::Widgets Qt5::UiTools)
add_dependencies(tst_formcontract loventa_data)
