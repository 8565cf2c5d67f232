# Helpers shared by the check scripts (run with cmake -P by CTest).
# A check that cannot run here prints a line starting "-- SKIPPED:", which
# the test's SKIP_REGULAR_EXPRESSION turns into a skipped test.

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "FAILED: ${text}")
endfunction()

macro(skip)
  string(JOIN "" _skip_text ${ARGN})
  message(STATUS "SKIPPED: ${_skip_text}")
  return()
endmacro()

# run(<var or "-"> command...): runs a command, fails on a non-zero status,
# and stores its standard output (stripped) in <var>.
function(run var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(JOIN " " line ${ARGN})
    fail("${line}\n  status ${status}\n${out}${err}")
  endif()
  string(STRIP "${out}" out)
  if(NOT var STREQUAL "-")
    set(${var} "${out}" PARENT_SCOPE)
  endif()
endfunction()

# The tracked files of the tree matching the git pathspecs given.
function(tracked_files var)
  find_program(GIT git)
  if(NOT GIT OR NOT EXISTS "${SOURCE_DIR}/.git")
    fail("not a git checkout: the tracked files are unknown")
  endif()
  execute_process(COMMAND ${GIT} ls-files -- ${ARGN} WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("git ls-files")
  endif()
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE "\n" ";" out "${out}")
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# The file a program loads for a library (libMivolane unless named), followed
# to the real file.
function(loaded_library var program)
  set(name libMivolane)
  if(ARGC GREATER 2)
    set(name ${ARGV2})
  endif()
  run(out ldd "${program}")
  if(out MATCHES "${name}\\.so[^ ]* => not found")
    fail("${program} does not find ${name} (is its RPATH missing?):\n${out}")
  endif()
  if(NOT out MATCHES "${name}\\.so\\.[0-9]+ => ([^ ]+) ")
    fail("${program} does not load ${name}:\n${out}")
  endif()
  file(REAL_PATH "${CMAKE_MATCH_1}" real)
  set(${var} "${real}" PARENT_SCOPE)
endfunction()

# expect_loaded(<program> <library file> [<library name>])
function(expect_loaded program library)
  loaded_library(got "${program}" ${ARGN})
  file(REAL_PATH "${library}" want)
  if(NOT got STREQUAL want)
    fail("${program} loads ${got}, not ${want}")
  endif()
  message(STATUS "${program} loads ${got}")
endfunction()

function(is_root var)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

