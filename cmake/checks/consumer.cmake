# A client of the installed library, built as a separate CMake project
# through ctest --build-and-test and as C++98 through pkg-config, each
# loading the installed library; find_package accepts any 2.x up to this
# version and refuses other majors and later versions.
#   -DSOURCE_DIR -DVERSION -DWORK=<scratch dir> -DGENERATOR
#   -DPREFIX=<installed prefix, empty for the system> -DLIBRARY=<the library file it must load>
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(project "${SOURCE_DIR}/tests/consumer")
file(REMOVE_RECURSE "${WORK}")
set(options)
if(PREFIX)
  set(options "-DCMAKE_PREFIX_PATH=${PREFIX}")
endif()
run(out ${CMAKE_CTEST_COMMAND} --build-and-test "${project}" "${WORK}/cmake"
    --build-generator "${GENERATOR}" --build-options ${options}
    --test-command ${CMAKE_CTEST_COMMAND} --output-on-failure)
expect_loaded("${WORK}/cmake/consumer" "${LIBRARY}")

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
string(REGEX REPLACE "[0-9]+$" "" head "${VERSION}")
string(REGEX MATCH "[0-9]+$" tail "${VERSION}")
math(EXPR tail "${tail} + 1")
math(EXPR next_major "${major} + 1")
math(EXPR previous_major "${major} - 1")
foreach(wanted ${major}.0 ${VERSION} ${previous_major} ${next_major} ${head}${tail})
  file(REMOVE_RECURSE "${WORK}/version")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${WORK}/version" -G "${GENERATOR}"
                  ${options} -DMIVOLANE_WANTED=${wanted} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(wanted STREQUAL "${major}.0" OR wanted STREQUAL VERSION)
    if(NOT status EQUAL 0)
      fail("find_package(Mivolane ${wanted}) refused version ${VERSION}")
    endif()
  elseif(status EQUAL 0)
    fail("find_package(Mivolane ${wanted}) accepted version ${VERSION}")
  endif()
endforeach()
message(STATUS "find_package: ${major}.0 and ${VERSION} accepted; ${previous_major}, ${next_major} and ${head}${tail} refused")

# The same client through pkg-config, as C++98: the header promises that.
get_filename_component(libdir "${LIBRARY}" DIRECTORY)
if(PREFIX)
  set(ENV{PKG_CONFIG_PATH} "${libdir}/pkgconfig")
endif()
run(modversion pkg-config --modversion mivolane)
if(NOT modversion STREQUAL VERSION)
  fail("pkg-config --modversion mivolane: ${modversion}, not ${VERSION}")
endif()
run(flags pkg-config --cflags --libs mivolane)
separate_arguments(flags UNIX_COMMAND "${flags}")
set(rpath)
if(PREFIX)
  run(pc_libdir pkg-config --variable=libdir mivolane)
  set(rpath "-Wl,-rpath,${pc_libdir}")
endif()
run(- c++ -std=c++98 -Wall -Wextra -Wpedantic -Werror "${project}/consumer.cpp"
    -o "${WORK}/consumer-pc" ${flags} ${rpath})
run(out "${WORK}/consumer-pc")
expect_loaded("${WORK}/consumer-pc" "${LIBRARY}")
message(STATUS "c++ -std=c++98 consumer.cpp ${flags}: runs")
