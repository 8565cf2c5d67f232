# mivolane-diff --help: the usage on standard output, nothing on standard
# error, exit status 0 (PASS_REGULAR_EXPRESSION alone would ignore the status).
#   -DDIFF=<mivolane-diff> [-DEMULATOR=<cross-compiling emulator, comma-separated>]
string(REPLACE "," ";" EMULATOR "${EMULATOR}")
execute_process(COMMAND ${EMULATOR} "${DIFF}" --help RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^usage: mivolane-diff \\[--cases N\\].*--max-reports R +failures printed")
  message(FATAL_ERROR "mivolane-diff --help: status ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
