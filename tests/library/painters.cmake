loventa_add_test(tst_painters
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_painters.cpp
  LIBS loventa_library loventa_scenariolist)
loventa_add_test(tst_paintrules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_paintrules.cpp
  LIBS loventa_common loventa_scenariolist)
# The readability check paints under the palettes of the real style sheets beside the test.
add_dependencies(tst_painters loventa_data)
