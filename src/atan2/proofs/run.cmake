# The proof test: writes the Gappa scripts of atan2's error bounds and the
# Sollya script of its series' error into OUT (make_gappa.py, which reads
# them from bounds.txt), runs Gappa and Sollya on them, and fails, naming the
# constants of bounds.txt, if a bound is not proven; then fails if the
# checked-in scripts are not what make_gappa.py writes.
# cmake -DSRC=<src/atan2> -DOUT=<dir> -DPYTHON=... -DGAPPA=... -DSOLLYA=... -P run.cmake
file(MAKE_DIRECTORY ${OUT})
file(GLOB old ${OUT}/*.g)
if(old)
  file(REMOVE ${old})
endif()
execute_process(COMMAND ${PYTHON} ${SRC}/proofs/make_gappa.py ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_gappa.py failed")
endif()
file(GLOB written RELATIVE ${OUT} ${OUT}/*.g)
list(SORT written)
foreach(script ${written})
  # A proof takes seconds: two minutes without one is a failure.
  execute_process(COMMAND ${GAPPA} ${OUT}/${script} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE err2
                  TIMEOUT 120)
  if(NOT rc EQUAL 0)
    file(STRINGS ${OUT}/${script} holds LIMIT_COUNT 1 REGEX "^# Proves ")
    string(REGEX REPLACE "^# Proves (.*) of bounds.txt.$" "\\1" holds "${holds}")
    message(FATAL_ERROR "Gappa does not prove ${holds} (src/atan2/bounds.txt) in ${script}:\n${err}${err2}")
  endif()
  message(STATUS "Gappa: ${script}: rounding error proven below its bound")
endforeach()
execute_process(COMMAND ${SOLLYA} ${OUT}/series.sollya OUTPUT_VARIABLE text ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR text MATCHES "FAIL" OR NOT text MATCHES "supnorm: error <")
  message(FATAL_ERROR "the series' error is not below its unit: kSeriesLast128 or kSeriesLast320 "
                      "(src/atan2/bounds.txt) is too short:\n${text}${err}")
endif()
message(STATUS "Sollya:\n${text}")

file(GLOB kept RELATIVE ${SRC}/proofs ${SRC}/proofs/*.g)
list(SORT kept)
if(NOT written STREQUAL kept)
  message(FATAL_ERROR "make_gappa.py writes '${written}', the tree holds '${kept}'")
endif()
foreach(name ${written})
  file(READ ${OUT}/${name} a)
  file(READ ${SRC}/proofs/${name} b)
  if(NOT a STREQUAL b)
    string(REGEX REPLACE "^# Proves ([^\n]*) of bounds.txt.\n.*" "\\1" holds "${a}")
    message(FATAL_ERROR "proofs/${name} is not what make_gappa.py writes from ${holds} (src/atan2/bounds.txt): "
                        "run python3 src/atan2/proofs/make_gappa.py src/atan2/proofs")
  endif()
endforeach()
