# CTest check of the Debian packages: builds them with CPack in this build
# tree, then runs lintian on every .deb and .ddeb; any error or warning fails.
#   cmake -DBUILD_DIR=<build> -DLINTIAN=<lintian> -P lintian.cmake
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${BUILD_DIR}/CPackConfig.cmake"
  WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
string(REGEX MATCHALL "package: [^\n]+\\.d?deb generated" built "${out}")
list(TRANSFORM built REPLACE "^package: (.+) generated$" "\\1")
if(NOT built)
  message(FATAL_ERROR "cpack built no package:\n${out}")
endif()
list(JOIN built "\n  " names)
message(STATUS "lintian on:\n  ${names}")
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning ${built} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian reports errors or warnings (status ${rc})")
endif()
