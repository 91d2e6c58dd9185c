add_library(loventa_appfonts STATIC ${CMAKE_CURRENT_LIST_DIR}/appfonts.cpp)
target_link_libraries(loventa_appfonts PUBLIC loventa_options Qt5::Gui)
