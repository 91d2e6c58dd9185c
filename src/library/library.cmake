# Sections, collection loading, search over the lists, panes and themes.
set(dir ${CMAKE_CURRENT_LIST_DIR})
add_library(loventa_library STATIC
  ${dir}/librarylistsetup.cpp ${dir}/qmedialistview.cpp ${dir}/qfilmlistview.cpp ${dir}/librarypane.cpp ${dir}/collectionbrowser.cpp
  ${dir}/librarysearch.cpp ${dir}/panecontroller.cpp ${dir}/aboutwindow.cpp)
target_link_libraries(loventa_library PUBLIC loventa_options loventa_context loventa_painters loventa_search
                                             loventa_store Qt5::Widgets)
