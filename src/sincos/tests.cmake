# The sine and cosine's tests, registered beside their code: included from
# tests/CMakeLists.txt once testing is on (GTest found), in its scope.
set(_sincos ${CMAKE_CURRENT_LIST_DIR})

# Linked directly, with the test-only entry points of paths.h.
mivolane_add_test_executable(mivolane-sincos-tests GTEST LABELS unit
  SOURCES ${PROJECT_SOURCE_DIR}/tests/test_sincos.cpp ${PROJECT_SOURCE_DIR}/tests/test_degrees.cpp LIBRARIES mivolane_sincos
  mivolane-support)

# The checked-in tables are what their generator writes (needs MPFR).
add_subdirectory(${_sincos}/gen ${CMAKE_CURRENT_BINARY_DIR}/sincos-gen)

# Gappa's proofs of the rounding-error bounds the code uses, and Sollya's
# bound of the series' error (Debian: gappa, sollya).
find_program(MIVOLANE_GAPPA gappa)
find_program(MIVOLANE_SOLLYA sollya)
find_program(MIVOLANE_PYTHON3 python3)
if(MIVOLANE_GAPPA AND MIVOLANE_SOLLYA AND MIVOLANE_PYTHON3)
  add_test(NAME sincos-proofs
    COMMAND ${CMAKE_COMMAND} -DSRC=${_sincos} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/sincos-proofs
            -DPYTHON=${MIVOLANE_PYTHON3} -DGAPPA=${MIVOLANE_GAPPA} -DSOLLYA=${MIVOLANE_SOLLYA}
            -P ${_sincos}/proofs/run.cmake)
  set_tests_properties(sincos-proofs PROPERTIES LABELS proof)
else()
  message(STATUS "gappa, sollya or python3 not found: the sincos-proofs test is not registered")
endif()

# The published hard-to-round arguments against the MPFR model, in all four
# modes; the count is that of the distinct arguments the files hold.
if(TARGET mivolane-model)
  mivolane_add_test_executable(mivolane-sincos-hard-cases SOURCES ${PROJECT_SOURCE_DIR}/tests/test_sincos_hard_cases.cpp
    LIBRARIES mivolane-model mivolane_sincos mivolane-support)
  file(GLOB _sincos_hard_cases ${PROJECT_SOURCE_DIR}/tests/data/sincos-hard-cases/*.txt)
  add_test(NAME sincos-hard-cases COMMAND mivolane-sincos-hard-cases --expect 79537 ${_sincos_hard_cases})
  set_tests_properties(sincos-hard-cases PROPERTIES LABELS model TIMEOUT 600)
endif()
