# What consumer.cmake and consumer-c.cmake share: a client project built
# against the installed library through CTest, through find_package with
# several wanted versions, and through pkg-config, each program made to load
# LIBRARY. Uses WORK, GENERATOR, PREFIX and LIBRARY (see those scripts).
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(_client_options)
if(PREFIX)
  set(_client_options "-DCMAKE_PREFIX_PATH=${PREFIX}")
endif()

# client_build_and_test(<project dir> <program> [<library name>])
function(client_build_and_test project program)
  file(REMOVE_RECURSE "${WORK}")
  run(out ${CMAKE_CTEST_COMMAND} --build-and-test "${project}" "${WORK}/cmake"
      --build-generator "${GENERATOR}" --build-options ${_client_options}
      --test-command ${CMAKE_CTEST_COMMAND} --output-on-failure)
  expect_loaded("${WORK}/cmake/${program}" "${LIBRARY}" ${ARGN})
endfunction()

# client_version_parts(<version>): sets major, next_major, previous_major,
# and next_last (the version with its last number one higher).
macro(client_version_parts version)
  string(REGEX MATCH "^[0-9]+" major "${version}")
  string(REGEX REPLACE "[0-9]+$" "" _client_head "${version}")
  string(REGEX MATCH "[0-9]+$" _client_tail "${version}")
  math(EXPR _client_tail "${_client_tail} + 1")
  set(next_last "${_client_head}${_client_tail}")
  math(EXPR next_major "${major} + 1")
  math(EXPR previous_major "${major} - 1")
endmacro()

# client_versions(<project dir> <package> <variable> <version> ACCEPT ... REFUSE ...):
# the project configured with -D<variable>=<wanted> asks for find_package(<package> <wanted>).
function(client_versions project package variable version)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "ACCEPT;REFUSE")
  foreach(wanted ${arg_ACCEPT} ${arg_REFUSE})
    file(REMOVE_RECURSE "${WORK}/version")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${WORK}/version" -G "${GENERATOR}"
                    ${_client_options} -D${variable}=${wanted} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    list(FIND arg_ACCEPT "${wanted}" accept)
    if(accept GREATER -1)
      if(NOT status EQUAL 0)
        fail("find_package(${package} ${wanted}) refused version ${version}")
      endif()
    elseif(status EQUAL 0)
      fail("find_package(${package} ${wanted}) accepted version ${version}")
    endif()
  endforeach()
  string(JOIN ", " accepted ${arg_ACCEPT})
  string(JOIN ", " refused ${arg_REFUSE})
  message(STATUS "find_package(${package}): ${accepted} accepted; ${refused} refused")
endfunction()

# client_pkg_config(<module> <version> <program> <library name> <compile command...>):
# the command, given the module's flags, builds ${WORK}/<program>, which must run.
function(client_pkg_config module version program library_name)
  get_filename_component(libdir "${LIBRARY}" DIRECTORY)
  if(PREFIX)
    set(ENV{PKG_CONFIG_PATH} "${libdir}/pkgconfig")
  endif()
  run(modversion pkg-config --modversion ${module})
  if(NOT modversion STREQUAL version)
    fail("pkg-config --modversion ${module}: ${modversion}, not ${version}")
  endif()
  run(flags pkg-config --cflags --libs ${module})
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(rpath)
  if(PREFIX)
    run(pc_libdir pkg-config --variable=libdir ${module})
    set(rpath "-Wl,-rpath,${pc_libdir}")
  endif()
  run(- ${ARGN} -o "${WORK}/${program}" ${flags} ${rpath})
  run(out "${WORK}/${program}")
  expect_loaded("${WORK}/${program}" "${LIBRARY}" ${library_name})
  string(JOIN " " command ${ARGN} ${flags})
  message(STATUS "${command}: runs")
endfunction()
