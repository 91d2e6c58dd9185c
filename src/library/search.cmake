# Word matching of the library search: no widgets, only the analyser.
add_library(loventa_search STATIC
  ${CMAKE_CURRENT_LIST_DIR}/searchmatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchmatch.h)
target_link_libraries(loventa_search PUBLIC loventa_options loventa_morph Qt5::Core)
