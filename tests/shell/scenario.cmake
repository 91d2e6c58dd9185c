# The scenario pane in the real window.
add_library(loventa_scenariowindow STATIC ${CMAKE_CURRENT_LIST_DIR}/scenariowindow.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/scenariowindow.h)
target_include_directories(loventa_scenariowindow PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(loventa_scenariowindow PUBLIC loventa_shell loventa_testfixture Qt5::Test)
loventa_add_test(tst_scenariolist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scenariolist.cpp LIBS loventa_scenariowindow)
loventa_add_test(tst_scenarioslots SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scenarioslots.cpp LIBS loventa_scenariowindow)
loventa_add_test(tst_scenariofile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scenariofile.cpp LIBS loventa_scenariowindow)
loventa_add_test(tst_scenariopacking SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scenariopacking.cpp LIBS loventa_scenariowindow)
loventa_add_test(tst_scenarioplay SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scenarioplay.cpp LIBS loventa_scenariowindow)
add_dependencies(tst_scenarioplay loventa_data)
loventa_add_test(tst_filedialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filedialogs.cpp LIBS loventa_scenariowindow)
