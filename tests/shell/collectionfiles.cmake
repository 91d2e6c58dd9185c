loventa_add_test(tst_collectionfiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_collectionfiles.cpp
                 LIBS loventa_shell loventa_testfixture)
