loventa_add_test(tst_libraryviews
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_libraryviews.cpp
  LIBS loventa_library)
