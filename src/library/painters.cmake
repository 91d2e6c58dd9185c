add_library(loventa_painters STATIC
  ${CMAKE_CURRENT_LIST_DIR}/chekhtml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chekhtml.h
  ${CMAKE_CURRENT_LIST_DIR}/maskimage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maskimage.h
  ${CMAKE_CURRENT_LIST_DIR}/paintrules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paintrules.h
  ${CMAKE_CURRENT_LIST_DIR}/libraryrowdelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/libraryrowdelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/mediaitemdelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mediaitemdelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/textmediaitemdelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textmediaitemdelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/prjmediaitemdelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prjmediaitemdelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/scnsitemdelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scnsitemdelegate.h)
target_link_libraries(loventa_painters
  PUBLIC loventa_options loventa_appfonts Qt5::Widgets
  PRIVATE LibXml2::LibXml2)
