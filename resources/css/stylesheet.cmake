# Writes one theme's style sheet: the template with every @role@ replaced by the palette's value
# for that role. A role the palette does not give, a palette role the template never names, or a
# role given twice fails the build, so the template and the two palettes cannot drift apart.
# So does a colour the template draws on a background with too little contrast between them
# (contrast.cmake says how the template declares its pairs and a palette its exceptions).
#   cmake -DTEMPLATE=<theme.css.in> -DPALETTE=<name.palette> -DOUTPUT=<sheet.css> [-DREPORT=1]
#         -P stylesheet.cmake
# A palette has one "role value" or "exception pair: reason" per line; lines that start with "#"
# are comments. REPORT prints the contrast of every pair.
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/contrast.cmake)

if(NOT EXISTS "${TEMPLATE}" OR NOT EXISTS "${PALETTE}" OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DTEMPLATE=<file> -DPALETTE=<file> -DOUTPUT=<file> -P stylesheet.cmake")
endif()

file(READ "${TEMPLATE}" sheet)
set(template "${sheet}")
file(STRINGS "${PALETTE}" lines ENCODING UTF-8)
set(given "")
set(exceptions "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(line MATCHES "^exception([ \t].*)?$")
    string(STRIP "${CMAKE_MATCH_1}" exception)
    if(exception STREQUAL "")
      message(FATAL_ERROR "${PALETTE}: \"${line}\" names no pair")
    endif()
    list(APPEND exceptions "${exception}")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z]+)[ \t]+([^ \t].*)$")
    message(FATAL_ERROR "${PALETTE}: \"${line}\" is no \"role value\" line")
  endif()
  set(role "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" value)
  if(role IN_LIST given)
    message(FATAL_ERROR "${PALETTE}: the role ${role} is given twice")
  endif()
  list(APPEND given "${role}")
  string(FIND "${sheet}" "@${role}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PALETTE}: ${TEMPLATE} has no place for the role ${role}")
  endif()
  string(REPLACE "@${role}@" "${value}" sheet "${sheet}")
  set(_role_${role} "${value}")
endforeach()
string(REGEX MATCH "@[A-Za-z]+@" left "${sheet}")
if(left)
  message(FATAL_ERROR "${TEMPLATE}: ${PALETTE} gives no colour for ${left}")
endif()
set(problems "")
contrast_check("${template}" "${given}" "${exceptions}")
if(problems)
  # Indented lines are printed as they are, one fault a line, not wrapped.
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "  ${problems}")
endif()
file(WRITE "${OUTPUT}" "${sheet}")
