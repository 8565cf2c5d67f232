# sincos-fast-formula: the fast path's terms on 10,000 seeded inputs, piped
# into check_formula.py.
#   cmake -DTERMS=<mivolane-sincos-fast-terms> -DPYTHON=... -DSCRIPT=<check_formula.py>
#         [-DEMULATOR=<qemu ...>] -P check_formula.cmake
execute_process(COMMAND ${EMULATOR} ${TERMS} 10000 COMMAND ${PYTHON} ${SCRIPT} RESULTS_VARIABLE rcs
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rcs STREQUAL "0;0")
  message(FATAL_ERROR "the fast path and its Gappa scripts' formula differ (${rcs}):\n${out}${err}")
endif()
message(STATUS "${out}")
