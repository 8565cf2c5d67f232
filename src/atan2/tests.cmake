# atan2's tests, registered beside its code: included from tests/CMakeLists.txt
# once testing is on, in its scope. The oracle is MPFR (found by the model's
# CMakeLists), so they are built where the model is.
set(_atan2 ${CMAKE_CURRENT_LIST_DIR})
if(MPFR_LIBRARY AND GMP_LIBRARY AND MPFR_INCLUDE_DIR)
  # Linked directly, with the test-only entry points of paths.h.
  mivolane_add_test_executable(mivolane-atan2-tests GTEST LABELS unit
    SOURCES ${_atan2}/tests/test_atan2.cpp INCLUDES ${MPFR_INCLUDE_DIR}
    LIBRARIES mivolane_atan2 ${MPFR_LIBRARY} ${GMP_LIBRARY})

  # The published hard cases and the search's own, in all four modes; the
  # count is that of the distinct pairs the files hold.
  mivolane_add_test_executable(mivolane-atan2-hard-cases SOURCES ${_atan2}/tests/hard_cases.cpp
    INCLUDES ${MPFR_INCLUDE_DIR} LIBRARIES mivolane_atan2 ${MPFR_LIBRARY} ${GMP_LIBRARY})
  file(GLOB _atan2_hard_cases ${_atan2}/data/*.txt)
  add_test(NAME atan2-hard-cases COMMAND mivolane-atan2-hard-cases --expect 26482 ${_atan2_hard_cases})
  set_tests_properties(atan2-hard-cases PROPERTIES LABELS model TIMEOUT 600)
endif()

# The checked-in tables are what their generator writes (needs MPFR).
add_subdirectory(${_atan2}/gen ${CMAKE_CURRENT_BINARY_DIR}/atan2-gen)

# Gappa's proofs of the error bounds the code uses, and Sollya's bound of the
# series' error (Debian: gappa, sollya).
find_program(MIVOLANE_GAPPA gappa)
find_program(MIVOLANE_SOLLYA sollya)
find_program(MIVOLANE_PYTHON3 python3)
if(MIVOLANE_GAPPA AND MIVOLANE_SOLLYA AND MIVOLANE_PYTHON3)
  add_test(NAME atan2-proofs
    COMMAND ${CMAKE_COMMAND} -DSRC=${_atan2} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/atan2-proofs
            -DPYTHON=${MIVOLANE_PYTHON3} -DGAPPA=${MIVOLANE_GAPPA} -DSOLLYA=${MIVOLANE_SOLLYA}
            -P ${_atan2}/proofs/run.cmake)
  set_tests_properties(atan2-proofs PROPERTIES LABELS proof)
else()
  message(STATUS "gappa, sollya or python3 not found: the atan2-proofs test is not registered")
endif()
