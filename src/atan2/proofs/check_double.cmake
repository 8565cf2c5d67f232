# atan2-double-formula: the double path's terms on 20,000 seeded pairs, piped
# into check_double.py.
#   cmake -DTERMS=<mivolane-atan2-double-terms> -DPYTHON=... -DSCRIPT=<check_double.py>
#         [-DEMULATOR=<qemu ...>] -P check_double.cmake
execute_process(COMMAND ${EMULATOR} ${TERMS} 20000 COMMAND ${PYTHON} ${SCRIPT} RESULTS_VARIABLE rcs
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rcs STREQUAL "0;0")
  message(FATAL_ERROR "the double path and its Gappa scripts' formula differ (${rcs}):\n${out}${err}")
endif()
message(STATUS "${out}")
