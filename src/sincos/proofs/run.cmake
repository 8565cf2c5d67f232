# The proof test: writes the Gappa scripts for the error bounds and series'
# lengths of bounds.txt into OUT (make_gappa.py, which reads them there and
# also holds the fast path's tables, tables.txt, against the ranges its
# proofs assume), runs Gappa on each and Sollya on the series' own error, and fails
# if a bound is not proven; then fails if the checked-in scripts are not
# what make_gappa.py writes. The accurate path's scripts bound the rounding
# errors by the code's bound less 8 units: the room left for the series
# (series.sollya: under 1e-6 units) and for a sign of d chosen on the wrong
# side of 0 (under 3.3 units); the fast path's and the small arguments'
# by their bounds less the room for their series.
# cmake -DSRC=<src/sincos> -DOUT=<dir> -DPYTHON=... -DGAPPA=... -DSOLLYA=... -P run.cmake
file(MAKE_DIRECTORY ${OUT})
file(GLOB old ${OUT}/*.g ${OUT}/*.sollya)
if(old)
  file(REMOVE ${old})
endif()
execute_process(COMMAND ${PYTHON} ${SRC}/proofs/make_gappa.py ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_gappa.py failed")
endif()
file(GLOB written RELATIVE ${OUT} ${OUT}/*.g ${OUT}/*.sollya)
list(SORT written)
set(scripts ${written})
list(FILTER scripts INCLUDE REGEX "\\.g$")
foreach(script ${scripts})
  string(REGEX REPLACE "\\.g$" "" path ${script})
  # An unprovable bound can send Gappa searching for minutes: a proof takes
  # seconds, so two minutes without one is a failure.
  execute_process(COMMAND ${GAPPA} ${OUT}/${script} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE err2
                  TIMEOUT 120)
  if(NOT rc EQUAL 0)
    file(STRINGS ${OUT}/${script} holds LIMIT_COUNT 1 REGEX "^# Proves ")
    string(REGEX REPLACE "^# Proves (.*) of bounds.txt.$" "\\1" holds "${holds}")
    message(FATAL_ERROR "Gappa does not prove ${holds} (src/sincos/bounds.txt) in ${path}:\n${err}${err2}")
  endif()
  message(STATUS "Gappa: ${path}: rounding error proven below its bound")
endforeach()
execute_process(COMMAND ${SOLLYA} ${OUT}/series.sollya OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR text MATCHES "FAIL" OR text MATCHES "< error" OR NOT text MATCHES "accurate 320-bit 1 - cos error")
  message(FATAL_ERROR "the series' error is not below 1/16 unit: kLastSin128 or kLastSin320 "
                      "(src/sincos/bounds.txt) is too short:\n${text}${err}")
endif()
message(STATUS "Sollya:\n${text}")

# The sine and cosine of degrees: their turn's bounds and the tiny path's
# continued-fraction bound, exactly (degrees.py reads bounds.txt, tables.txt).
execute_process(COMMAND ${PYTHON} ${SRC}/proofs/degrees.py ${SRC} OUTPUT_VARIABLE text ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a bound of the degrees' paths does not hold:\n${text}${err}")
endif()
message(STATUS "Degrees:\n${text}")

# The checked-in scripts are what make_gappa.py writes for the code as it is.
file(GLOB kept RELATIVE ${SRC}/proofs ${SRC}/proofs/*.g ${SRC}/proofs/*.sollya)
list(SORT kept)
if(NOT written STREQUAL kept)
  message(FATAL_ERROR "make_gappa.py writes '${written}', the tree holds '${kept}'")
endif()
foreach(name ${written})
  file(READ ${OUT}/${name} a)
  file(READ ${SRC}/proofs/${name} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "proofs/${name} is not what make_gappa.py writes from bounds.txt and tables.txt: "
                        "run python3 src/sincos/proofs/make_gappa.py")
  endif()
endforeach()
