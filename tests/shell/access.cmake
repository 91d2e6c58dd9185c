# The window as a screen reader and a keyboard alone meet it.
loventa_add_test(tst_accessibility SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_accessibility.cpp
                 LIBS loventa_shell loventa_testfixture loventa_accessiblewalk)
add_dependencies(tst_accessibility loventa_data)
