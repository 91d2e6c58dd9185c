# The contrast check of the style sheet generator (included by stylesheet.cmake).
#
# The template declares which colour it draws on which background, one comment per pair, next to
# the rule that draws it:
#   /* contrast text: mutedText on panel */
#   /* contrast large: accent on accentTint over panel */
#   /* contrast frame: focus on window */
# A side is a role of the palette or a literal "#rrggbb". "over" names what a translucent
# background lies on, down to an opaque one. The kinds and the contrast each needs (WCAG 2.1):
# text 4.5:1, large (large text and glyphs) 3:1, frame (frames and focus marks) 3:1.
#
# A palette may leave a declared pair below that, each with its reason, on a line of its own:
#   exception disabledText on window: inactive controls need no contrast
# An exception without a reason, one that names no declared pair and one that is not needed fail
# the build too, so the exceptions stay few and true.
#
# CMake has integers only: the sRGB channel values are made linear through the table below,
# round(1e8 * linear(c)) for c = 0..255, where linear(c) = c/255/12.92 for c/255 <= 0.04045 and
# ((c/255 + 0.055)/1.055)^2.4 above; luminances are then in units of 1e-12.

set(_contrast_linear
  0 30353 60705 91058 121411 151763 182116 212469 242822 273174
  303527 334654 367651 402472 439144 477695 518152 560539 604883 651209
  699541 749903 802319 856813 913406 972122 1032982 1096009 1161225 1228649
  1298303 1370208 1444384 1520851 1599629 1680738 1764195 1850022 1938236 2028856
  2121901 2217388 2315337 2415763 2518686 2624122 2732089 2842604 2955683 3071344
  3189603 3310477 3433981 3560131 3688945 3820437 3954624 4091520 4231141 4373503
  4518620 4666509 4817182 4970657 5126946 5286065 5448028 5612849 5780543 5951124
  6124605 6301002 6480327 6662594 6847817 7036010 7227185 7421357 7618538 7818742
  8021982 8228271 8437621 8650046 8865559 9084171 9305896 9530747 9758735 9989873
  10224173 10461648 10702310 10946171 11193243 11443537 11697067 11953843 12213877 12477182
  12743768 13013648 13286832 13563333 13843162 14126329 14412847 14702727 14995979 15292615
  15592646 15896084 16202938 16513219 16826940 17144110 17464740 17788842 18116424 18447499
  18782077 19120168 19461783 19806932 20155625 20507874 20863687 21223076 21586050 21952620
  22322796 22696587 23074005 23455058 23839757 24228112 24620133 25015828 25415209 25818285
  26225066 26635560 27049779 27467731 27889426 28314874 28744084 29177065 29613827 30054379
  30498731 30946892 31398871 31854678 32314321 32777810 33245154 33716362 34191442 34670406
  35153260 35640014 36130678 36625260 37123768 37626212 38132601 38642943 39157248 39675523
  40197778 40724021 41254261 41788507 42326767 42869050 43415364 43965717 44520119 45078578
  45641102 46207700 46778380 47353150 47932018 48514994 49102085 49693300 50288646 50888132
  51491767 52099557 52711513 53327640 53947949 54572446 55201140 55834039 56471151 57112483
  57758044 58407842 59061884 59720179 60382734 61049557 61720656 62396039 63075714 63759687
  64447968 65140564 65837482 66538730 67244316 67954247 68668531 69387176 70110189 70837578
  71569350 72305513 73046074 73791041 74540421 75294222 76052450 76815115 77582222 78353779
  79129794 79910274 80695226 81484657 82278575 83076988 83879901 84687323 85499261 86315721
  87136712 87962240 88792312 89626935 90466117 91309865 92158186 93011086 93868573 94730654
  95597335 96468625 97344529 98225055 99110210 100000000
)

# out: "R;G;B;A" (each 0..255) of a colour as the palettes write it ("#rrggbb", Qt's "#aarrggbb",
# "rgb(r, g, b)" or "rgba(r, g, b, a)" with a from 0 to 1); empty when it is none of these.
function(_contrast_rgba out text)
  string(STRIP "${text}" t)
  set(h "[0-9A-Fa-f][0-9A-Fa-f]")
  set(result "")
  if(t MATCHES "^#(${h})(${h})(${h})$")
    math(EXPR r "0x${CMAKE_MATCH_1}")
    math(EXPR g "0x${CMAKE_MATCH_2}")
    math(EXPR b "0x${CMAKE_MATCH_3}")
    set(result "${r};${g};${b};255")
  elseif(t MATCHES "^#(${h})(${h})(${h})(${h})$")
    math(EXPR a "0x${CMAKE_MATCH_1}")
    math(EXPR r "0x${CMAKE_MATCH_2}")
    math(EXPR g "0x${CMAKE_MATCH_3}")
    math(EXPR b "0x${CMAKE_MATCH_4}")
    set(result "${r};${g};${b};${a}")
  elseif(t MATCHES "^rgba?\\([ \t]*([0-9]+)[ \t]*,[ \t]*([0-9]+)[ \t]*,[ \t]*([0-9]+)[ \t]*(,[ \t]*([0-9]*)(\\.([0-9]+))?[ \t]*)?\\)$")
    set(channels "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3}")
    set(a 255)
    if(CMAKE_MATCH_4)
      # The alpha as a fraction whole.fraction, rounded to 0..255.
      set(whole "${CMAKE_MATCH_5}")
      set(fraction "${CMAKE_MATCH_7}")
      if(whole STREQUAL "" AND fraction STREQUAL "")
        return()
      endif()
      string(REGEX REPLACE "^0+" "" whole "0${whole}")
      if(whole STREQUAL "")
        set(whole 0)
      endif()
      string(SUBSTRING "${fraction}000000" 0 6 fraction)
      string(REGEX REPLACE "^0+" "" fraction "${fraction}")
      if(fraction STREQUAL "")
        set(fraction 0)
      endif()
      math(EXPR a "((${whole} * 1000000 + ${fraction}) * 255 * 2 + 1000000) / 2000000")
    endif()
    set(result "")
    foreach(c IN LISTS channels ITEMS ${a})
      string(REGEX REPLACE "^0+([0-9])" "\\1" c "${c}")
      if(c GREATER 255)
        return()
      endif()
      list(APPEND result ${c})
    endforeach()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# out: the opaque colour "R;G;B;255" that the colour top makes drawn over the opaque colour base.
function(_contrast_over out top base)
  list(GET top 3 a)
  set(mixed "")
  foreach(i 0 1 2)
    list(GET top ${i} f)
    list(GET base ${i} b)
    math(EXPR c "(${a} * ${f} + (255 - ${a}) * ${b} + 127) / 255")
    list(APPEND mixed ${c})
  endforeach()
  list(APPEND mixed 255)
  set(${out} "${mixed}" PARENT_SCOPE)
endfunction()

# out: the relative luminance of an opaque colour, in units of 1e-12.
function(_contrast_luminance out colour)
  list(GET colour 0 r)
  list(GET colour 1 g)
  list(GET colour 2 b)
  list(GET _contrast_linear ${r} r)
  list(GET _contrast_linear ${g} g)
  list(GET _contrast_linear ${b} b)
  math(EXPR l "2126 * ${r} + 7152 * ${g} + 722 * ${b}")
  set(${out} ${l} PARENT_SCOPE)
endfunction()

# Checks the pairs that template declares against the colours of the palette. roles is the list
# of the palette's roles, each one's value in _role_<role>; exceptions the palette's exception
# lines without the word "exception". Every fault is appended to the caller's list problems; with
# REPORT set, every pair's contrast is printed.
function(contrast_check template roles exceptions)
  set(found "")
  string(REGEX MATCHALL "/\\*[ \t\r\n]*contrast[^*]*\\*/" declarations "${template}")
  set(pairs "")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^/\\*[ \t\r\n]*contrast[ \t\r\n]*" "" body "${declaration}")
    string(REGEX REPLACE "[ \t\r\n]*\\*/$" "" body "${body}")
    string(REGEX REPLACE "[ \t\r\n]+" " " body "${body}")
    if(NOT body MATCHES "^(text|large|frame): ([#A-Za-z0-9]+ on [#A-Za-z0-9]+( over [#A-Za-z0-9]+)*)$")
      list(APPEND found "${TEMPLATE}: cannot read \"${declaration}\", write /* contrast text|large|frame: colour on background [over what is beneath] */")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(pair "${CMAKE_MATCH_2}")
    if(NOT "${kind}|${pair}" IN_LIST pairs)
      list(APPEND pairs "${kind}|${pair}")
    endif()
  endforeach()

  # The exceptions: "pair: reason".
  set(excepted "")
  foreach(line IN LISTS exceptions)
    string(REGEX REPLACE "[ \t]+" " " line "${line}")
    string(STRIP "${line}" line)
    if(line MATCHES "^([^:]*[^: ])[ ]*:[ ]*(.*)$")
      set(pair "${CMAKE_MATCH_1}")
      set(reason "${CMAKE_MATCH_2}")
    else()
      set(pair "${line}")
      set(reason "")
    endif()
    if(reason STREQUAL "")
      list(APPEND found "${PALETTE}: the exception ${pair} gives no reason, write \"exception ${pair}: why it may stay below\"")
    endif()
    list(APPEND excepted "${pair}")
  endforeach()
  set(used "")

  foreach(entry IN LISTS pairs)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 kind)
    list(GET entry 1 pair)
    string(REPLACE " " ";" words "${pair}")
    # words: fg on bg [over x]...; the colours from the top down, each with its text.
    set(names "")
    foreach(word IN LISTS words)
      if(NOT word STREQUAL "on" AND NOT word STREQUAL "over")
        list(APPEND names "${word}")
      endif()
    endforeach()
    set(shown "")
    set(colours "")
    set(bad FALSE)
    foreach(name IN LISTS names)
      if(name MATCHES "^#")
        set(value "${name}")
        set(label "${name}")
      elseif(name IN_LIST roles)
        set(value "${_role_${name}}")
        set(label "${name} ${value}")
      else()
        list(APPEND found "${TEMPLATE}: the pair ${pair} names ${name}, which ${PALETTE} does not give")
        set(bad TRUE)
        break()
      endif()
      _contrast_rgba(rgba "${value}")
      if(rgba STREQUAL "")
        list(APPEND found "${PALETTE}: cannot read the colour \"${value}\" of ${name} in the pair ${pair}")
        set(bad TRUE)
        break()
      endif()
      list(APPEND shown "${label}")
      string(REPLACE ";" "," rgba "${rgba}")
      list(APPEND colours "${rgba}")
    endforeach()
    if(bad)
      continue()
    endif()
    # From the bottom up: the last must be opaque, each one above is drawn over what is beneath.
    list(LENGTH colours count)
    math(EXPR last "${count} - 1")
    list(GET colours ${last} beneath)
    string(REPLACE "," ";" beneath "${beneath}")
    list(GET beneath 3 alpha)
    list(GET names ${last} bottom)
    if(NOT alpha EQUAL 255)
      list(APPEND found "${TEMPLATE}: in the pair ${pair}, ${bottom} is translucent, say what it lies over (\"over ...\")")
      continue()
    endif()
    math(EXPR i "${last} - 1")
    while(i GREATER_EQUAL 1)
      list(GET colours ${i} top)
      string(REPLACE "," ";" top "${top}")
      _contrast_over(beneath "${top}" "${beneath}")
      math(EXPR i "${i} - 1")
    endwhile()
    list(GET colours 0 fg)
    string(REPLACE "," ";" fg "${fg}")
    _contrast_over(fg "${fg}" "${beneath}")
    _contrast_luminance(lf "${fg}")
    _contrast_luminance(lb "${beneath}")
    if(lf GREATER lb)
      math(EXPR hi "${lf} + 50000000000")
      math(EXPR lo "${lb} + 50000000000")
    else()
      math(EXPR hi "${lb} + 50000000000")
      math(EXPR lo "${lf} + 50000000000")
    endif()
    # The ratio in hundredths, cut (not rounded) so that a figure shown never passes falsely.
    math(EXPR hundredths "${hi} * 100 / ${lo}")
    math(EXPR units "${hundredths} / 100")
    math(EXPR cents "${hundredths} % 100")
    if(cents LESS 10)
      set(cents "0${cents}")
    endif()
    if(kind STREQUAL "text")
      set(tenths 45)
      set(needed "4.5:1 for text")
    elseif(kind STREQUAL "large")
      set(tenths 30)
      set(needed "3:1 for large text and glyphs")
    else()
      set(tenths 30)
      set(needed "3:1 for a frame")
    endif()
    list(GET shown 0 described)
    list(SUBLIST shown 1 -1 beneath_shown)
    list(JOIN beneath_shown " over " beneath_shown)
    set(described "${described} on ${beneath_shown}")
    math(EXPR have "${hi} * 10")
    math(EXPR want "${lo} * ${tenths}")
    set(enough FALSE)
    if(have GREATER_EQUAL want)
      set(enough TRUE)
    endif()
    if(REPORT)
      message(STATUS "${PALETTE}: ${kind}: ${described}: ${units}.${cents}:1")
    endif()
    if(pair IN_LIST excepted)
      list(APPEND used "${pair}")
      if(enough)
        list(APPEND found "${PALETTE}: the exception ${pair} is not needed: ${described} has ${units}.${cents}:1, at least ${needed}")
      endif()
    elseif(NOT enough)
      list(APPEND found "${PALETTE}: ${described} has contrast ${units}.${cents}:1, below ${needed}")
    endif()
  endforeach()

  foreach(pair IN LISTS excepted)
    if(NOT pair IN_LIST used)
      list(APPEND found "${PALETTE}: the exception ${pair} names no pair that ${TEMPLATE} declares")
    endif()
  endforeach()
  set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()
