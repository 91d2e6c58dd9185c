# Run with -DBUILD_DIR=... -DPREFIX=...: installs, checks the layout, starts the installed program.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(app ${PREFIX}/lib/loventa)
foreach(file
    ${app}/loventa ${app}/loventa-tool ${app}/MediaEditorMain4.ui ${app}/css/QTDark.css ${app}/css/QTLight.css
    ${app}/fonts/NotoSans-Regular.ttf ${app}/fonts/materialdesignicons-webfont.ttf ${app}/qtbase_ru.qm
    ${app}/loventa.ico ${app}/loventa.ini ${app}/dicts/words.dawg ${app}/dicts/paradigms.array
    ${PREFIX}/share/applications/loventa.desktop ${PREFIX}/share/icons/hicolor/256x256/apps/loventa.png
    ${PREFIX}/share/mime/packages/loventa-scenario.xml)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${PREFIX}/bin/loventa)
  message(FATAL_ERROR "no bin/loventa link")
endif()

# A one-row collection made by the installed tool, then the program started through the link.
file(MAKE_DIRECTORY ${app}/dbs)
execute_process(COMMAND ${app}/loventa-tool collection create ${app}/dbs/check.db RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "loventa-tool collection create failed: ${result}")
endif()
execute_process(COMMAND sqlite3 ${app}/dbs/check.db
                        "INSERT INTO product (Uin, Name) VALUES ('CHECK', 'Проверка')"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sqlite3 could not add the product row: ${result}")
endif()
file(MAKE_DIRECTORY ${PREFIX}/config)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${PREFIX}/config LOVENTA_REMOTE_PORT=0
          LOVENTA_QUIT_AFTER_START=1 ${PREFIX}/bin/loventa
  RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT err MATCHES "main window shown")
  message(FATAL_ERROR "the installed program did not start (${result}): ${err}")
endif()
file(GLOB_RECURSE conf ${PREFIX}/config/*.conf)
file(READ "${conf}" settings)
if(NOT settings MATCHES "CHECK=${app}/dbs/check.db")
  message(FATAL_ERROR "the installed program did not register its collection: ${settings}")
endif()
message(STATUS "installed program started from ${PREFIX}")
