# A C client of the installed MivolaneC, built as a separate CMake project
# through ctest --build-and-test and as C89 through pkg-config, each loading
# the installed library; find_package accepts this major version up to this
# version and refuses the next major and a later patch.
#   -DSOURCE_DIR -DC_VERSION -DWORK=<scratch dir> -DGENERATOR
#   -DPREFIX=<installed prefix, empty for the system> -DLIBRARY=<the libMivolaneC file it must load>
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(project "${SOURCE_DIR}/tests/consumer-c")
file(REMOVE_RECURSE "${WORK}")
set(options)
if(PREFIX)
  set(options "-DCMAKE_PREFIX_PATH=${PREFIX}")
endif()
run(out ${CMAKE_CTEST_COMMAND} --build-and-test "${project}" "${WORK}/cmake"
    --build-generator "${GENERATOR}" --build-options ${options}
    --test-command ${CMAKE_CTEST_COMMAND} --output-on-failure)
expect_loaded("${WORK}/cmake/consumer-c" "${LIBRARY}" libMivolaneC)

string(REGEX MATCH "^[0-9]+" major "${C_VERSION}")
string(REGEX REPLACE "[0-9]+$" "" head "${C_VERSION}")
string(REGEX MATCH "[0-9]+$" tail "${C_VERSION}")
math(EXPR tail "${tail} + 1")
math(EXPR next_major "${major} + 1")
foreach(wanted ${major} ${major}.0 ${C_VERSION} ${next_major} ${head}${tail})
  file(REMOVE_RECURSE "${WORK}/version")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${WORK}/version" -G "${GENERATOR}"
                  ${options} -DMIVOLANE_C_WANTED=${wanted} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(wanted STREQUAL major OR wanted STREQUAL "${major}.0" OR wanted STREQUAL C_VERSION)
    if(NOT status EQUAL 0)
      fail("find_package(MivolaneC ${wanted}) refused version ${C_VERSION}")
    endif()
  elseif(status EQUAL 0)
    fail("find_package(MivolaneC ${wanted}) accepted version ${C_VERSION}")
  endif()
endforeach()
message(STATUS "find_package(MivolaneC): ${major}, ${major}.0 and ${C_VERSION} accepted; ${next_major} and ${head}${tail} refused")

get_filename_component(libdir "${LIBRARY}" DIRECTORY)
if(PREFIX)
  set(ENV{PKG_CONFIG_PATH} "${libdir}/pkgconfig")
endif()
run(modversion pkg-config --modversion mivolane-c)
if(NOT modversion STREQUAL C_VERSION)
  fail("pkg-config --modversion mivolane-c: ${modversion}, not ${C_VERSION}")
endif()
run(flags pkg-config --cflags --libs mivolane-c)
separate_arguments(flags UNIX_COMMAND "${flags}")
set(rpath)
if(PREFIX)
  run(pc_libdir pkg-config --variable=libdir mivolane-c)
  set(rpath "-Wl,-rpath,${pc_libdir}")
endif()
run(- cc -std=c89 -Wall -Wextra -Wpedantic -Werror "${project}/consumer.c" -o "${WORK}/consumer-c-pc" ${flags} ${rpath})
run(out "${WORK}/consumer-c-pc")
expect_loaded("${WORK}/consumer-c-pc" "${LIBRARY}" libMivolaneC)
message(STATUS "cc -std=c89 consumer.c ${flags}: runs")
