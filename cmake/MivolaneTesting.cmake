include(GoogleTest)

# GoogleTest for every suite, found once for the whole tree; a target with no
# GoogleTest package (the s390x and riscv64 toolchains) builds it from its
# sources.
macro(mivolane_find_gtest)
  if(MIVOLANE_GTEST_SOURCE_DIR)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${MIVOLANE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endmacro()

# A test program, wherever its code lives:
#   mivolane_add_test_executable(<name> SOURCES <file>... [GTEST]
#     [LIBRARIES <lib>...] [INCLUDES <dir>...] [DEFINITIONS <def>...]
#     [LABELS <label>...])
# It carries the library's exactness options (its doubles move as bits, and a
# signalling NaN must stay off the x87 stack) and the warnings. GTEST links
# GoogleTest's main and registers each case under LABELS; without it the
# program is built and the caller registers what it runs.
function(mivolane_add_test_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST" "" "SOURCES;LIBRARIES;INCLUDES;DEFINITIONS;LABELS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "mivolane_add_test_executable(${name}): SOURCES needed; unknown: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${arg_INCLUDES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  mivolane_exact_arithmetic(${name})
  mivolane_warnings(${name})
  if(arg_GTEST)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${arg_LABELS}")
  elseif(arg_LABELS)
    message(FATAL_ERROR "mivolane_add_test_executable(${name}): LABELS go with GTEST; label the tests you add")
  endif()
endfunction()

# The MPFR model built for the build machine from this same tree, where a
# cross build cannot run it itself: targets TARGETS of a native build in
# BINARY_DIR, as the ExternalProject mivolane-host-model.
#   mivolane_host_model(BINARY_DIR <dir> TARGETS <target>...)
function(mivolane_host_model)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "BINARY_DIR" "TARGETS")
  include(ExternalProject)
  ExternalProject_Add(mivolane-host-model
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${arg_BINARY_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVOLANE_INSTALL=OFF -DMIVOLANE_BUILD_TOOLS=OFF
               -DMIVOLANE_BUILD_EXAMPLES=OFF -DMIVOLANE_BUILD_PYTHON=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${arg_TARGETS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    EXCLUDE_FROM_ALL OFF)
endfunction()

# The held-out cases of MivolaneC's correctly rounded functions (the lines of
# tests/c/held_out.h), written to OUTPUT by the host model's generator in
# HOST_DIR (mivolane_host_model). Each class is
# drawn in the four rounding modes; the counts keep a leg's check under a
# minute on two cores under qemu.
set(MIVOLANE_HELD_OUT_MAPPING 200 CACHE STRING "Held-out inputs per class of the correctly rounded mapping")
set(MIVOLANE_HELD_OUT_FITS 100 CACHE STRING "Held-out inputs per class of each fit and of map_rect")
set(MIVOLANE_HELD_OUT_ANGLES 2000 CACHE STRING "Held-out points per class of atan2")
set(MIVOLANE_HELD_OUT_PARTS 200 CACHE STRING "Held-out matrices per class of the decomposition")
set(MIVOLANE_HELD_OUT_HARD 2000 CACHE STRING "Held-out atan2 hard cases: atan2 with both signs and orders, the decomposition of two matrices")
#   mivolane_held_out_cases(OUTPUT <file> HOST_DIR <dir>)
function(mivolane_held_out_cases)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;HOST_DIR" "")
  file(GLOB hard ${PROJECT_SOURCE_DIR}/src/atan2/data/*.txt)
  add_custom_command(OUTPUT ${arg_OUTPUT}
    COMMAND ${arg_HOST_DIR}/tests/c/mivolane-held-out-gen --seed 0x48656c642d6f7574
            --mapping ${MIVOLANE_HELD_OUT_MAPPING} --fits ${MIVOLANE_HELD_OUT_FITS}
            --angles ${MIVOLANE_HELD_OUT_ANGLES} --parts ${MIVOLANE_HELD_OUT_PARTS} --hard ${MIVOLANE_HELD_OUT_HARD} --output ${arg_OUTPUT} ${hard}
    DEPENDS mivolane-host-model ${hard}
    COMMENT "Held-out cases of the correctly rounded functions from the MPFR model on the build machine")
endfunction()
