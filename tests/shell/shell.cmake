loventa_add_test(tst_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp LIBS loventa_shell loventa_testfixture)
loventa_add_test(tst_panes SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_panes.cpp LIBS loventa_shell loventa_testfixture)
loventa_add_test(tst_loading SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_loading.cpp LIBS loventa_shell loventa_testfixture)
