# The exact engine's tests, registered beside its code: included from
# tests/CMakeLists.txt once testing is on, in its scope. The oracle is MPFR
# (found by the model's CMakeLists), so they are built where the model is.
if(MPFR_LIBRARY AND GMP_LIBRARY AND MPFR_INCLUDE_DIR)
  mivolane_add_test_executable(mivolane-exact-tests GTEST LABELS unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_exact.cpp
    INCLUDES ${MPFR_INCLUDE_DIR}
    LIBRARIES mivolane_exact ${MPFR_LIBRARY} ${GMP_LIBRARY})
endif()
