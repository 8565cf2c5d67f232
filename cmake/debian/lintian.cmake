# CTest check of the Debian packages that ship.deb has built in BUILD_DIR:
# lintian on every .deb and .ddeb; any error or warning fails.
#   cmake -DBUILD_DIR=<build> -DLINTIAN=<lintian> -P lintian.cmake
file(GLOB built "${BUILD_DIR}/packages/*.deb" "${BUILD_DIR}/packages/*.ddeb")
if(NOT built)
  message(FATAL_ERROR "no packages in ${BUILD_DIR}/packages (ship.deb builds them)")
endif()
list(JOIN built "\n  " names)
message(STATUS "lintian on:\n  ${names}")
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning ${built} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian reports errors or warnings (status ${rc})")
endif()
