# The proof test: reads the error bounds and series lengths from sincos.cpp,
# writes the Gappa scripts for them into OUT (make_gappa.py) and runs Gappa
# on each, and Sollya on the series' own error. Fails if a bound is not
# proven. The scripts bound the rounding errors by the code's bound less 8
# units: the room left for the series (series.sollya: under 1e-6 units) and
# for a sign of d chosen on the wrong side of 0 (under 3.3 units); the first
# stage's, the double stage's and the small arguments' by their bounds less
# the room for their series. make_gappa.py also holds the double stage's
# tables against the ranges its proofs assume.
# cmake -DSRC=<src/sincos> -DOUT=<dir> -DPYTHON=... -DGAPPA=... -DSOLLYA=... -P run.cmake
file(READ ${SRC}/sincos.cpp code)
string(REGEX MATCH "kQuickErr = 0x1p-([0-9]+) \\+ 0x1p-71;" _ "${code}")
set(quick ${CMAKE_MATCH_1})
string(REGEX MATCH "kFirstErrLog = ([0-9]+)" _ "${code}")
set(first ${CMAKE_MATCH_1})
string(REGEX MATCH "kSmallErrLog = ([0-9]+)" _ "${code}")
set(small ${CMAKE_MATCH_1})
string(REGEX MATCH "kFastErr = ([0-9]+)" _ "${code}")
set(fast ${CMAKE_MATCH_1})
string(REGEX MATCH "kAccurateErr = ([0-9]+)" _ "${code}")
set(accurate ${CMAKE_MATCH_1})
string(REGEX MATCH "lastSin = L == 2 \\? ([0-9]+) : ([0-9]+)" _ "${code}")
set(fast_last ${CMAKE_MATCH_1})
set(accurate_last ${CMAKE_MATCH_2})
if(NOT quick OR NOT first OR NOT small OR NOT fast OR NOT accurate OR NOT fast_last OR NOT accurate_last)
  message(FATAL_ERROR "could not read the bounds and series lengths from sincos.cpp")
endif()
math(EXPR fast_goal "${fast} - 8")
math(EXPR accurate_goal "${accurate} - 8")
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PYTHON} ${SRC}/proofs/make_gappa.py ${OUT} ${quick} ${first} ${small} ${fast_goal} ${accurate_goal}
                        ${fast_last} ${accurate_last} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_gappa.py failed")
endif()
foreach(path quick-ne quick-up quick-dn quick-zr direct-ne direct-up direct-dn direct-zr first small fast accurate)
  # An unprovable bound can send Gappa searching for minutes: a proof takes
  # seconds, so two minutes without one is a failure.
  execute_process(COMMAND ${GAPPA} ${OUT}/${path}.g RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE err2
                  TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Gappa does not prove the ${path} path's bound:\n${err}${err2}")
  endif()
  message(STATUS "Gappa: ${path} path's rounding error proven below its bound")
endforeach()
file(READ ${SRC}/proofs/series.sollya series)
string(REGEX REPLACE "fastlast = [0-9]+;" "fastlast = ${fast_last};" series "${series}")
string(REGEX REPLACE "accuratelast = [0-9]+;" "accuratelast = ${accurate_last};" series "${series}")
file(WRITE ${OUT}/series.sollya "${series}")
execute_process(COMMAND ${SOLLYA} ${OUT}/series.sollya OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR text MATCHES "FAIL" OR text MATCHES "< error" OR NOT text MATCHES "accurate 1 - cos error")
  message(FATAL_ERROR "the series' error is not below 1/16 unit:\n${text}${err}")
endif()
message(STATUS "Sollya:\n${text}")
