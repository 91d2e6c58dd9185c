# The window's commands: the form's twin controls as views of one command, what screen readers
# hear, the tool bar's glyphs and the keys.
loventa_add_test(tst_actions SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_actions.cpp LIBS loventa_shell loventa_testfixture)
