# The binary interface of a build of libMivolane against the baseline.
# Any difference fails, additions included: a new member is a new interface,
# and the baseline changes only on purpose (-DUPDATE=ON, the abi-update target).
#   -DLIBRARY=<the shared object> -DBASELINE=<abi/...abi> -DCLASS=<a type its dump must describe>
#   -DWORK=<scratch dir> [-DUPDATE=ON]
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
message(STATUS "${LIBRARY}: the binary interface of ${BASELINE}")
