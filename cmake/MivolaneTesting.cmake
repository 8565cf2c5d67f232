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
