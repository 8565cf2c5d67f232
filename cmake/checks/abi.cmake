# The binary interface of a build of libMivolane against the baseline.
# Any difference fails, additions included: a new member is a new interface,
# and the baseline changes only on purpose (-DUPDATE=ON, the abi-update target).
#   -DLIBRARY=<the shared object> -DBASELINE=<abi/...abi> -DCLASS=<a type its dump must describe>
#   -DWORK=<scratch dir> [-DUPDATE=ON] [-DGROWN_FROM=<older baselines of the same soname>]
# Each GROWN_FROM baseline must reach this build by additions alone: nothing
# removed or changed (a later minor version of a library that keeps its soname).
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

find_program(ABIDW abidw)
find_program(ABIDIFF abidiff)
if(NOT ABIDW OR NOT ABIDIFF)
  skip("abidw and abidiff not found (Debian: abigail-tools)")
endif()
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${LIBRARY}" NAME)
set(dump "${WORK}/${name}.abi")
run(- ${ABIDW} --no-corpus-path --no-comp-dir-path --no-show-locs --out-file "${dump}" "${LIBRARY}")
file(STRINGS "${dump}" class REGEX "<class-decl name='${CLASS}'")
if(NOT class)
  fail("${LIBRARY} has no debug information: the ABI check needs -g")
endif()
if(UPDATE)
  file(COPY_FILE "${dump}" "${BASELINE}")
  message(STATUS "rewrote ${BASELINE} from ${LIBRARY}")
  return()
endif()
execute_process(COMMAND ${ABIDIFF} "${BASELINE}" "${dump}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("the binary interface of ${LIBRARY} differs from ${BASELINE} (abidiff status ${status})")
endif()
# abidiff compares what the debug information describes; the ELF's own
# lists are held here exactly: every exported symbol (with its type, binding
# and version) and every needed library, so that a symbol missing, changed
# or added, or a library needed or no longer needed, fails until the
# baseline says so in the same commit.
foreach(what elf-symbol dependency)
  file(STRINGS "${BASELINE}" want REGEX "^ *<${what} ")
  file(STRINGS "${dump}" got REGEX "^ *<${what} ")
  list(TRANSFORM want STRIP)
  list(TRANSFORM got STRIP)
  if(NOT want STREQUAL got)
    set(gone ${want})
    list(REMOVE_ITEM gone ${got})
    set(new ${got})
    list(REMOVE_ITEM new ${want})
    string(REPLACE ";" "\n  " gone "${gone}")
    string(REPLACE ";" "\n  " new "${new}")
    fail("the ${what} lines of ${LIBRARY} differ from ${BASELINE} (the abi-update target rewrites it):\n"
         "in the baseline only:\n  ${gone}\nin the build only:\n  ${new}")
  endif()
endforeach()
string(REPLACE "," ";" GROWN_FROM "${GROWN_FROM}")
foreach(older IN LISTS GROWN_FROM)
  # Status 4 alone is a change that breaks nothing; 8 is an incompatible one.
  execute_process(COMMAND ${ABIDIFF} "${older}" "${dump}" RESULT_VARIABLE status OUTPUT_VARIABLE report)
  if(NOT (status EQUAL 0 OR status EQUAL 4)
     OR NOT report MATCHES "Functions changes summary: 0 Removed, 0 Changed"
     OR NOT report MATCHES "Variables changes summary: 0 Removed, 0 Changed")
    fail("${LIBRARY} does not only add to ${older} (abidiff status ${status}):\n${report}")
  endif()
  message(STATUS "${LIBRARY}: ${older} plus additions only")
endforeach()
message(STATUS "${LIBRARY}: the binary interface of ${BASELINE}")
