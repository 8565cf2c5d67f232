# cases.export: the committed tests/cases/cases.txt and digests.txt are what
# mivolane-cases-export writes now. Run as
#   cmake -DEXPORT=<program> -DDIR=<tests/cases> -DOUT=<dir> -DSEED=<s> -DCASES=<n>
#         [-DWHAT=tables;digests] [-DEMULATOR=<qemu ...>] -P check_export.cmake
if(NOT WHAT)
  set(WHAT tables digests)
endif()
set(_failed "")
foreach(_what IN LISTS WHAT)
  if(_what STREQUAL "tables")
    set(_file cases.txt)
    set(_args tables)
  else()
    set(_file digests.txt)
    set(_args digests ${SEED} ${CASES})
  endif()
  string(JOIN " " _command ${_args})
  execute_process(COMMAND ${EMULATOR} ${EXPORT} ${_args} OUTPUT_FILE ${OUT}/${_file} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "mivolane-cases-export ${_command} failed: ${_rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${_file} ${DIR}/${_file} RESULT_VARIABLE _rc)
  if(_rc EQUAL 0)
    message(STATUS "${_file}: as committed")
  else()
    list(APPEND _failed ${_file})
    message("${_file} differs from what the tables and the library give now; regenerate it with\n"
            "  mivolane-cases-export ${_command} > tests/cases/${_file}\n"
            "(written here: ${OUT}/${_file})")
  endif()
endforeach()
if(_failed)
  message(FATAL_ERROR "out of date: ${_failed}")
endif()
