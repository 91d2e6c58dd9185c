# Run with -DBUILD_DIR=... -DPREFIX=...: installs, then checks that the desktop knows a scenario
# file as the program's: the entry is valid and names the type, the type database gives *.scns
# that type, and the program is the type's default.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(share ${PREFIX}/share)
set(type application/x-loventa-scenario)
execute_process(COMMAND desktop-file-validate ${share}/applications/loventa.desktop
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR out MATCHES "error")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
file(READ ${share}/applications/loventa.desktop entry)
if(NOT entry MATCHES "MimeType=${type};" OR NOT entry MATCHES "Exec=loventa %f")
  message(FATAL_ERROR "the desktop entry does not open scenario files: ${entry}")
endif()

execute_process(COMMAND update-mime-database ${share}/mime RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "update-mime-database: ${err}")
endif()
execute_process(COMMAND update-desktop-database ${share}/applications RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "update-desktop-database: ${err}")
endif()

# A scratch home, so that nothing of this machine's own associations takes part. The generic
# xdg-mime guesses types without the shared database; a desktop that uses it is named.
file(MAKE_DIRECTORY ${PREFIX}/home)
file(WRITE ${PREFIX}/home/records.json "[[2, \"t\", \"Титр\"]]")
execute_process(COMMAND ${PREFIX}/bin/loventa-tool scns write ${PREFIX}/home/урок.scns
                INPUT_FILE ${PREFIX}/home/records.json RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "loventa-tool scns write failed: ${result}")
endif()
set(env ${CMAKE_COMMAND} -E env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS=${share} XDG_DATA_HOME=${PREFIX}/home
        XDG_CONFIG_HOME=${PREFIX}/home HOME=${PREFIX}/home)
execute_process(COMMAND ${env} xdg-mime query filetype ${PREFIX}/home/урок.scns
                OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT found STREQUAL type)
  message(FATAL_ERROR "xdg-mime gives a scenario file the type '${found}' (${result})")
endif()
execute_process(COMMAND ${env} xdg-mime query default ${type}
                OUTPUT_VARIABLE handler OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT handler STREQUAL "loventa.desktop")
  message(FATAL_ERROR "xdg-mime opens scenario files with '${handler}' (${result})")
endif()
message(STATUS "scenario files open with the installed program")
