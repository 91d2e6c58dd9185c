# Run with -DCPACK=... -DBUILD_DIR=... -DOUT=... -DVERSION=...: makes the Debian package of the
# build in OUT, as a technician's `cpack -G DEB` would, and checks that it is the one file named
# after the package, its version and this machine's architecture.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUT} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}):\n${out}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB debs ${OUT}/*.deb)
if(NOT debs STREQUAL "${OUT}/loventa_${VERSION}_${arch}.deb")
  message(FATAL_ERROR "expected ${OUT}/loventa_${VERSION}_${arch}.deb, cpack made: ${debs}")
endif()
message(STATUS "made ${debs}")
