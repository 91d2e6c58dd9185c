cmake_minimum_required(VERSION 3.16)
# Fails when the folders of src/ stop depending on each other only downwards. Each folder of src/,
# at any depth, that is a target of its own has a rank: it may include its own headers and those
# of folders of a lower rank, and link their targets and the Qt modules its rank allows, nothing
# else. A folder below a ranked folder is part of it; a folder with no rank above it, or a target in
# a folder without a rank of its own, fails the check, so a new folder takes its place first.
#   cmake -DSRC=<src dir> -DLINKS=<file> -P checklayers.cmake
# LINKS has a line "<folder> <target> <link line, items separated by spaces>" for each target built
# in a folder of src/; the build writes it from each target's LINK_LIBRARIES.

# Lowest first: what needs no widgets at the bottom, the window that assembles everything on top.
set(rank_morph 0)
set(rank_store 0)
set(rank_scenario/file 0)
set(rank_remote 0)
set(rank_common 1)
set(rank_library 2)
set(rank_quiz 2)
set(rank_scenario/media 2)
set(rank_player 3)
set(rank_scenario/list 3)
set(rank_scenario/disk 4)
set(rank_shell 5)

# The lowest rank that may link each Qt module: no widgets below the window's parts, the media
# back-end only for the panes that play, the form loader only for the window itself.
set(qt_Core 0)
set(qt_Gui 0)
set(qt_Network 0)
set(qt_Widgets 1)
set(qt_Multimedia 3)
set(qt_MultimediaWidgets 3)
set(qt_UiTools 5)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}" OR NOT LINKS OR NOT EXISTS "${LINKS}")
  message(FATAL_ERROR "usage: cmake -DSRC=<src dir> -DLINKS=<file> -P checklayers.cmake")
endif()
get_filename_component(SRC "${SRC}" REALPATH)

# The ranked folder a folder of src/ belongs to (itself or the nearest ranked one above it), or "".
function(layer_of folder out)
  set(layer "")
  while(NOT folder STREQUAL "" AND NOT folder STREQUAL ".")
    if(DEFINED rank_${folder})
      set(layer "${folder}")
      break()
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

set(failures "")

# Includes: every source of every folder, at any depth.
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
list(SORT sources)
foreach(source ${sources})
  get_filename_component(dir "${source}" DIRECTORY)
  layer_of("${dir}" layer)
  if(layer STREQUAL "")
    list(APPEND failures "${source}: the folder ${dir} has no rank")
    continue()
  endif()
  file(STRINGS "${SRC}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    # As the compiler looks: beside the including file first, then from src/.
    if(EXISTS "${SRC}/${dir}/${included}")
      get_filename_component(header "${SRC}/${dir}/${included}" REALPATH)
    elseif(EXISTS "${SRC}/${included}")
      get_filename_component(header "${SRC}/${included}" REALPATH)
    else()
      continue() # generated, or not ours
    endif()
    file(RELATIVE_PATH header "${SRC}" "${header}")
    if(header MATCHES "^\\.\\./")
      continue()
    endif()
    get_filename_component(headerDir "${header}" DIRECTORY)
    layer_of("${headerDir}" target)
    if(target STREQUAL layer OR target STREQUAL "")
      continue() # a folder without a rank is reported for its own files
    endif()
    if(NOT rank_${target} LESS rank_${layer})
      list(APPEND failures "${source}: ${line} (${layer}, rank ${rank_${layer}}, may not include ${target}, rank ${rank_${target}})")
    endif()
  endforeach()
endforeach()

# Link lines: the targets of lower folders and the Qt modules of the folder's rank.
file(STRINGS "${LINKS}" targets)
foreach(entry ${targets})
  string(REPLACE " " ";" fields "${entry}")
  list(GET fields 0 folder)
  list(GET fields 1 name)
  set(folder_of_${name} "${folder}")
endforeach()
foreach(entry ${targets})
  string(REPLACE " " ";" fields "${entry}")
  list(POP_FRONT fields folder name)
  if(NOT DEFINED rank_${folder})
    list(APPEND failures "${name}: the folder ${folder} has a target of its own but no rank")
    continue()
  endif()
  foreach(item ${fields})
    if(item MATCHES "^Qt5::(.+)$")
      set(module "${CMAKE_MATCH_1}")
      if(NOT DEFINED qt_${module})
        list(APPEND failures "${name} (${folder}) links ${item}, a Qt module no rank has been given")
      elseif(qt_${module} GREATER rank_${folder})
        list(APPEND failures "${name} (${folder}, rank ${rank_${folder}}) may not link ${item} (rank ${qt_${module}} and up)")
      endif()
    elseif(DEFINED folder_of_${item})
      set(other "${folder_of_${item}}")
      if(NOT other STREQUAL folder AND DEFINED rank_${other} AND NOT rank_${other} LESS rank_${folder})
        list(APPEND failures "${name} (${folder}, rank ${rank_${folder}}) may not link ${item} (${other}, rank ${rank_${other}})")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  # One line each, as written: an error message would be wrapped.
  foreach(failure ${failures})
    message("${failure}")
  endforeach()
  list(LENGTH failures count)
  message(FATAL_ERROR "Layering broken in ${count} places")
endif()
message(STATUS "Every folder of src/ includes and links only what lies below it")
