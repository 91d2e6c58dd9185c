# Run with -DDEB_DIR=... -DVERSION=... -DTEXT_FONT=... -DQT_TRANSLATION=...: checks the Debian
# package's fields, Depends and files, then unpacks it into a scratch folder and starts the
# unpacked program there with a collection in the shared folder.
cmake_minimum_required(VERSION 3.16)
file(GLOB deb ${DEB_DIR}/*.deb)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}): ${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Fields.
foreach(field "Package|loventa" "Version|${VERSION}" "Section|education" "Priority|optional" "Recommends|xdg-utils")
  string(REPLACE "|" ";" field "${field}")
  list(GET field 0 name)
  list(GET field 1 value)
  run(dpkg-deb -f ${deb} ${name})
  string(STRIP "${out}" out)
  if(NOT out STREQUAL value)
    message(FATAL_ERROR "${name}: '${out}', not '${value}'")
  endif()
endforeach()

# Depends: the libraries dpkg-shlibdeps finds, what the programs load while running, and the
# packages of the files the data folder links to.
run(dpkg-deb -f ${deb} Depends)
string(REGEX REPLACE " *\\([^)]*\\)" "" depends "${out}")
string(REGEX REPLACE "[ \n]" "" depends "${depends}")
string(REGEX REPLACE "[,|]" ";" depends "${depends}")
set(needed libc6 libqt5core5a libqt5widgets5 libqt5multimedia5 libqt5network5 libsqlite3-0 libxml2
           libqt5multimedia5-plugins gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
           fonts-roboto)
foreach(file ${TEXT_FONT} ${QT_TRANSLATION})
  run(dpkg-query -S ${file})
  string(REGEX REPLACE ":.*" "" owner "${out}")
  list(APPEND needed ${owner})
endforeach()
foreach(package ${needed})
  if(NOT package IN_LIST depends)
    message(FATAL_ERROR "Depends lacks ${package}: ${depends}")
  endif()
endforeach()

# Files: everything under /usr, owned by root, the links relative and leading to what the
# depended-on packages install.
run(dpkg-deb -c ${deb})
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(files)
set(regular)
foreach(line ${lines})
  if(NOT line MATCHES "^([-dl])[^ ]+ ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \\./([^ ]*)( -> (.*))?$")
    message(FATAL_ERROR "unexpected line in the file list: ${line}")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(owner ${CMAKE_MATCH_2})
  set(path ${CMAKE_MATCH_3})
  set(target "${CMAKE_MATCH_5}")
  string(REGEX REPLACE "/$" "" path "${path}")
  list(APPEND files ${path})
  if(NOT owner STREQUAL "root/root" OR NOT path MATCHES "^usr(/|$)" OR path MATCHES "^usr/(local|lib/loventa)")
    message(FATAL_ERROR "out of place: ${line}")
  endif()
  if(kind STREQUAL "-")
    list(APPEND regular ${path})
  elseif(kind STREQUAL "l")
    get_filename_component(dir /${path} DIRECTORY)
    get_filename_component(resolved ${target} ABSOLUTE BASE_DIR ${dir})
    if(IS_ABSOLUTE ${target} OR NOT (resolved STREQUAL TEXT_FONT OR resolved STREQUAL QT_TRANSLATION))
      message(FATAL_ERROR "a link that leads elsewhere: ${line}")
    endif()
  endif()
endforeach()
set(expected usr/bin/loventa usr/bin/loventa-tool
    usr/share/loventa/MediaEditorMain4.ui usr/share/loventa/css/QTDark.css usr/share/loventa/css/QTLight.css
    usr/share/loventa/fonts/NotoSans-Regular.ttf usr/share/loventa/fonts/materialdesignicons-webfont.ttf
    usr/share/loventa/qtbase_ru.qm usr/share/loventa/loventa.ico usr/share/loventa/loventa.ini
    usr/share/loventa/dicts/words.dawg usr/share/loventa/dicts/paradigms.array usr/share/loventa/dbs
    usr/share/applications/loventa.desktop usr/share/mime/packages/loventa-scenario.xml
    usr/share/metainfo/ru.tarvinel.loventa.metainfo.xml
    usr/share/man/man1/loventa.1.gz usr/share/man/man1/loventa-tool.1.gz
    usr/share/doc/loventa/copyright usr/share/doc/loventa/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/loventa.png)
endforeach()
foreach(path ${expected})
  if(NOT path IN_LIST files)
    message(FATAL_ERROR "the package lacks ${path}")
  endif()
endforeach()
foreach(path ${regular})
  if(path MATCHES "/(NotoSans|Roboto)[^/]*$|qtbase_ru")
    message(FATAL_ERROR "a copy of a file Debian packages: ${path}")
  endif()
endforeach()

set(root ${DEB_DIR}/root)
file(REMOVE_RECURSE ${root})
run(dpkg-deb -x ${deb} ${root})

# Every font and dictionary file the package carries is named in the copyright file by a
# paragraph of its own.
file(STRINGS ${root}/usr/share/doc/loventa/copyright patterns REGEX "^Files: ")
list(TRANSFORM patterns REPLACE "^Files: " "")
list(REMOVE_ITEM patterns "*")
foreach(path ${regular})
  if(NOT path MATCHES "^usr/share/loventa/(fonts|dicts)/")
    continue()
  endif()
  set(named FALSE)
  foreach(pattern ${patterns})
    string(REPLACE "." "\\." regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    if(path MATCHES "^${regex}$")
      set(named TRUE)
    endif()
  endforeach()
  if(NOT named)
    message(FATAL_ERROR "the copyright file does not name ${path}")
  endif()
endforeach()

# The changelog's latest entry and the software centre's latest release are this version, and the
# metadata passes the validator.
run(gzip -dc ${root}/usr/share/doc/loventa/changelog.gz)
if(NOT out MATCHES "^loventa \\(${VERSION}\\) ")
  message(FATAL_ERROR "the changelog's latest entry is not ${VERSION}: ${out}")
endif()
set(metainfo ${root}/usr/share/metainfo/ru.tarvinel.loventa.metainfo.xml)
file(READ ${metainfo} xml)
if(NOT xml MATCHES "<releases>[ \n]*<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metadata's latest release is not ${VERSION}")
endif()
run(appstreamcli validate --no-net ${metainfo})
# It launches the desktop entry the package installs and names the scenario type that entry opens.
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" _ "${xml}")
if(NOT "usr/share/applications/${CMAKE_MATCH_1}" IN_LIST files)
  message(FATAL_ERROR "the metadata launches '${CMAKE_MATCH_1}', which the package does not install")
endif()
string(REGEX MATCH "<mediatype>([^<]*)</mediatype>" _ "${xml}")
set(type "${CMAKE_MATCH_1}")
file(READ ${root}/usr/share/mime/packages/loventa-scenario.xml mime)
file(READ ${root}/usr/share/applications/loventa.desktop entry)
if(NOT type OR NOT mime MATCHES "<mime-type type=\"${type}\">" OR NOT entry MATCHES "\nMimeType=${type};")
  message(FATAL_ERROR "the metadata's media type '${type}' is not the scenario type the package installs")
endif()
foreach(program loventa loventa-tool)
  run(gzip -dc ${root}/usr/share/man/man1/${program}.1.gz)
  string(TOUPPER ${program} title)
  if(NOT out MATCHES "\n\\.TH ${title} \"1\" \"[^\"]*\" \"${program} ${VERSION}\"" OR NOT out MATCHES "\n\\.SH NAME\n${program} ")
    message(FATAL_ERROR "the manual page of ${program} is not this version's: ${out}")
  endif()
endforeach()

# The unpacked program, with what its Depends provide where its links lead, and a collection a
# publisher's package would install for every user.
foreach(file ${TEXT_FONT} ${QT_TRANSLATION})
  get_filename_component(dir ${root}${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${file} ${root}${file} SYMBOLIC)
endforeach()
set(shared ${root}/usr/share/loventa/dbs)
run(${root}/usr/bin/loventa-tool collection create ${shared}/check.db)
run(sqlite3 ${shared}/check.db "INSERT INTO product (Uin, Name) VALUES ('CHECK', 'Проверка')")
set(config ${DEB_DIR}/config)
file(REMOVE_RECURSE ${config} ${DEB_DIR}/data)
file(MAKE_DIRECTORY ${config})
# A data folder of its own too: the user's may hold scenario recovery copies, which the program
# offers in a box that nobody here answers.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${config} XDG_DATA_HOME=${DEB_DIR}/data
          LOVENTA_REMOTE_PORT=0 LOVENTA_QUIT_AFTER_START=1 ${root}/usr/bin/loventa
  RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT err MATCHES "main window shown" OR err MATCHES "cannot read|without word forms")
  message(FATAL_ERROR "the unpacked program did not start with all its data (${result}): ${err}")
endif()
file(GLOB_RECURSE conf ${config}/*.conf)
file(READ "${conf}" settings)
if(NOT settings MATCHES "CHECK=${shared}/check.db")
  message(FATAL_ERROR "the unpacked program did not find the shared collection: ${settings}")
endif()
message(STATUS "the package's program started from ${root}")
