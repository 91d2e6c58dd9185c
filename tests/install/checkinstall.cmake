# Run with -DBUILD_DIR=... -DPREFIX=... -DTEXT_FONT=... -DQT_TRANSLATION=...: installs, checks the
# layout, starts the installed program with collections from each place it looks in.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(data ${PREFIX}/share/loventa)
foreach(file
    ${PREFIX}/bin/loventa ${PREFIX}/bin/loventa-tool ${data}/MediaEditorMain4.ui ${data}/css/QTDark.css
    ${data}/css/QTLight.css ${data}/fonts/materialdesignicons-webfont.ttf ${data}/loventa.ico ${data}/loventa.ini
    ${data}/dicts/words.dawg ${data}/dicts/paradigms.array
    ${PREFIX}/share/applications/loventa.desktop ${PREFIX}/share/mime/packages/loventa-scenario.xml
    ${PREFIX}/share/metainfo/ru.tarvinel.loventa.metainfo.xml
    ${PREFIX}/share/man/man1/loventa.1.gz ${PREFIX}/share/man/man1/loventa-tool.1.gz
    ${PREFIX}/share/doc/loventa/copyright ${PREFIX}/share/doc/loventa/changelog.gz)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(size 16 22 24 32 48 64 128 256)
  if(NOT EXISTS ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/loventa.png)
    message(FATAL_ERROR "no ${size}x${size} icon")
  endif()
endforeach()
if(EXISTS ${PREFIX}/lib/loventa)
  message(FATAL_ERROR "the old layout is installed too: ${PREFIX}/lib/loventa")
endif()
# What Debian's packages provide is linked to, relatively, and the links lead to their files.
foreach(pair "fonts/NotoSans-Regular.ttf|${TEXT_FONT}" "qtbase_ru.qm|${QT_TRANSLATION}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 provided)
  file(READ_SYMLINK ${data}/${name} target)
  get_filename_component(dir ${data}/${name} DIRECTORY)
  get_filename_component(resolved ${target} ABSOLUTE BASE_DIR ${dir})
  if(IS_ABSOLUTE ${target} OR NOT resolved STREQUAL provided)
    message(FATAL_ERROR "${name} should be a relative link to ${provided}, it is '${target}'")
  endif()
endforeach()

# The installed programs answer --help and --version without a display.
foreach(program loventa loventa-tool)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY QT_QPA_PLATFORM= ${PREFIX}/bin/${program} --version
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT result EQUAL 0 OR NOT out MATCHES "^${program} [0-9]+\\.[0-9]+\\.[0-9]+\n$")
    message(FATAL_ERROR "${program} --version (${result}): ${out}${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY QT_QPA_PLATFORM= ${PREFIX}/bin/${program} --help
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT result EQUAL 0 OR NOT out MATCHES "^Usage: ${program} " OR NOT out MATCHES "--version")
    message(FATAL_ERROR "${program} --help (${result}): ${out}${err}")
  endif()
endforeach()

# The installed tool finds the dictionary in the data folder.
execute_process(COMMAND ${PREFIX}/bin/loventa-tool morph кошки RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out MATCHES "^кошки\tкошка\t")
  message(FATAL_ERROR "loventa-tool morph (${result}): ${out}${err}")
endif()

# Collections: one a publisher's package put in the shared folder before the first start, then a
# registered one and a second shared one installed later. Each start registers all it found.
# The program's settings and data (scenario recovery copies, which it would offer in a box nobody
# here answers) stay under this home, away from the user's.
set(home ${PREFIX}/home)
file(MAKE_DIRECTORY ${home}/config ${home}/elsewhere)
function(make_collection path uin)
  execute_process(COMMAND ${PREFIX}/bin/loventa-tool collection create ${path} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "loventa-tool collection create failed: ${result}")
  endif()
  execute_process(COMMAND sqlite3 ${path} "INSERT INTO product (Uin, Name, Series) VALUES ('${uin}', 'Проверка ${uin}', 'С')"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "sqlite3 could not add the product row: ${result}")
  endif()
endfunction()
function(start_and_expect)
  # The tool lists what the program is about to open, before the program has registered it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${home}/config ${PREFIX}/bin/loventa-tool collection found
                  OUTPUT_VARIABLE found RESULT_VARIABLE result)
  string(REGEX MATCHALL "[^\n]+" found "${found}")
  set(paths ${ARGN})
  list(TRANSFORM paths REPLACE "^prpath\\\\[^=]*=" "")
  list(SORT paths)
  list(SORT found)
  if(NOT result EQUAL 0 OR NOT found STREQUAL paths)
    message(FATAL_ERROR "loventa-tool collection found lists\n  ${found}\nand not\n  ${paths}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${home}/config
            XDG_DATA_HOME=${home}/data LOVENTA_REMOTE_PORT=0 LOVENTA_QUIT_AFTER_START=1 ${PREFIX}/bin/loventa
    RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
  if(NOT result EQUAL 0 OR NOT err MATCHES "main window shown" OR err MATCHES "cannot read|without word forms")
    message(FATAL_ERROR "the installed program did not start with all its data (${result}): ${err}")
  endif()
  file(GLOB_RECURSE conf ${home}/config/*.conf)
  file(READ "${conf}" settings)
  string(REGEX MATCHALL "prpath\\\\[^\n]*" registered "${settings}")
  list(SORT registered)
  list(SORT ARGN)
  if(NOT registered STREQUAL ARGN)
    message(FATAL_ERROR "the installed program registered\n  ${registered}\nand not\n  ${ARGN}")
  endif()
endfunction()

make_collection(${data}/dbs/first.db FIRST)
start_and_expect("prpath\\FIRST=${data}/dbs/first.db")

make_collection(${home}/elsewhere/own.db OWN)
make_collection(${data}/dbs/later.db LATER)
file(GLOB_RECURSE conf ${home}/config/*.conf)
file(READ "${conf}" settings)
string(REPLACE "[settings]\n" "[settings]\nprpath\\OWN=${home}/elsewhere/own.db\n" settings "${settings}")
file(WRITE "${conf}" "${settings}")
# Before the program has registered it, the tool's check finds the new shared collection: the item
# is looked for in it, not reported as a collection that is not installed.
file(WRITE ${home}/records.json "[[0, \"LATER\", 3, \"I1\", \"Картинка\"]]")
execute_process(COMMAND ${PREFIX}/bin/loventa-tool scns write ${home}/урок.scns INPUT_FILE ${home}/records.json
                RESULT_VARIABLE result)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${home}/config ${PREFIX}/bin/loventa-tool scns check
                        ${home}/урок.scns OUTPUT_VARIABLE out RESULT_VARIABLE result)
if(NOT out STREQUAL "1\tКартинка\titem not in its collection\n")
  message(FATAL_ERROR "loventa-tool scns check (${result}): ${out}")
endif()
start_and_expect("prpath\\FIRST=${data}/dbs/first.db" "prpath\\LATER=${data}/dbs/later.db"
                 "prpath\\OWN=${home}/elsewhere/own.db")

# A missing window icon is said on standard error, and the program starts all the same.
file(REMOVE ${data}/loventa.ico)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${home}/config
          XDG_DATA_HOME=${home}/data LOVENTA_REMOTE_PORT=0 LOVENTA_QUIT_AFTER_START=1 ${PREFIX}/bin/loventa
  RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT err MATCHES "main window shown"
   OR NOT err MATCHES "loventa: cannot read the window icon ${data}/loventa.ico\n")
  message(FATAL_ERROR "a missing window icon (${result}): ${err}")
endif()
message(STATUS "installed program started from ${PREFIX}")
