loventa_add_test(tst_searchmatch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_searchmatch.cpp
  LIBS loventa_library)
