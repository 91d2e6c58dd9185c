loventa_add_test(tst_lviewfilter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_lviewfilter.cpp
                 LIBS loventa_shell loventa_testfixture)
