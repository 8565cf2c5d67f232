# The checks around the library, each a CTest test that runs alone by name
# (ctest -R) or by label (ctest -L):
#   ship  the installed tree and its programs, the client projects, the
#         Debian packages, the binary interface, the benchmark gate
#   lint  clang-format, clang-tidy and shellcheck over the whole tree, and
#         CONTRIBUTING.md's tables against the tree
#   root  installs the packages into this machine (skipped unless root)
# The scripts are in cmake/checks/ (lists reach them comma-separated); one that cannot run here (a tool is
# missing, not root) reports the test as skipped and says why.
set(_mivolane_checks "${PROJECT_SOURCE_DIR}/cmake/checks")
set(_mivolane_ship "${PROJECT_BINARY_DIR}/ship")

function(mivolane_check name labels script)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
            -DVERSION=${PROJECT_VERSION} -DSOVERSION=${PROJECT_VERSION_MAJOR} -DC_VERSION=${MIVOLANE_C_VERSION}
            -DGENERATOR=${CMAKE_GENERATOR} ${ARGN} -P ${_mivolane_checks}/${script}.cmake)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" SKIP_REGULAR_EXPRESSION "-- SKIPPED: ")
endfunction()

# The build's effective optimisation: what a preset names is what it builds.
set(MIVOLANE_EXPECTED_OPTIMIZATION "" CACHE STRING
  "Flags (e.g. -O3) the compile lines must end with; checked by the test build.optimization")
if(MIVOLANE_EXPECTED_OPTIMIZATION)
  string(REPLACE ";" "," _mivolane_expected "${MIVOLANE_EXPECTED_OPTIMIZATION}")
  mivolane_check(build.optimization unit optimization "-DEXPECTED=${_mivolane_expected}")
endif()

# Installed to a non-system prefix, the programs run there and from a moved
# copy; the clients then build against the moved copy.
mivolane_check(ship.install ship install -DLIBDIR=${CMAKE_INSTALL_LIBDIR} -DBINDIR=${CMAKE_INSTALL_BINDIR}
  -DSTAGE=${_mivolane_ship}/stage -DMOVED=${_mivolane_ship}/moved -DPYTHON_BUILT=${MIVOLANE_PYTHON_BUILT})
set_tests_properties(ship.install PROPERTIES FIXTURES_SETUP mivolane-installed)
mivolane_check(ship.consumer ship consumer -DWORK=${_mivolane_ship}/consumer -DPREFIX=${_mivolane_ship}/moved
  -DLIBRARY=${_mivolane_ship}/moved/${CMAKE_INSTALL_LIBDIR}/libMivolane.so.${PROJECT_VERSION})
mivolane_check(ship.consumer-c ship consumer-c -DWORK=${_mivolane_ship}/consumer-c
  -DPREFIX=${_mivolane_ship}/moved -DLIBRARY=${_mivolane_ship}/moved/${CMAKE_INSTALL_LIBDIR}/libMivolaneC.so.${MIVOLANE_C_VERSION})
set_tests_properties(ship.consumer ship.consumer-c PROPERTIES FIXTURES_REQUIRED mivolane-installed)
if(MIVOLANE_PYTHON_BUILT)
  mivolane_check(ship.python "ship;python" python -DPYTHON=${MIVOLANE_PYTHON_EXECUTABLE}
    -DPREFIX=${_mivolane_ship}/moved -DLIBDIR=${CMAKE_INSTALL_LIBDIR})
  set_tests_properties(ship.python PROPERTIES FIXTURES_REQUIRED mivolane-installed)
endif()

set(_mivolane_python_args -DPYTHON_BUILT=${MIVOLANE_PYTHON_BUILT} -DPYTHON=${MIVOLANE_PYTHON_EXECUTABLE}
  -DPYTHON_VERSION=${MIVOLANE_PYTHON_VERSION} -DPYTHON_MM=${MIVOLANE_PYTHON_VERSION_MAJOR_MINOR})
mivolane_check(ship.deb ship deb -DWORK=${_mivolane_ship}/deb -DCXX=${CMAKE_CXX_COMPILER} ${_mivolane_python_args})
set_tests_properties(ship.deb PROPERTIES FIXTURES_SETUP mivolane-debs TIMEOUT 600)
# lintian on the same packages: no error, no warning (cmake/debian/ has the overrides).
find_program(MIVOLANE_LINTIAN lintian)
if(MIVOLANE_LINTIAN)
  add_test(NAME ship.lintian COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${_mivolane_ship}/deb
    -DLINTIAN=${MIVOLANE_LINTIAN} -P ${PROJECT_SOURCE_DIR}/cmake/debian/lintian.cmake)
  set_tests_properties(ship.lintian PROPERTIES LABELS ship FIXTURES_REQUIRED mivolane-debs)
endif()
mivolane_check(ship.deb-install "ship;root" deb-install -DWORK=${_mivolane_ship}/deb ${_mivolane_python_args})
set_tests_properties(ship.deb-install PROPERTIES FIXTURES_REQUIRED mivolane-debs RUN_SERIAL ON)

# Each library against its own baseline, in abi/.
set(_mivolane_abi_update)
foreach(_mivolane_lib Mivolane MivolaneC)
  get_target_property(_mivolane_soversion ${_mivolane_lib} SOVERSION)
  if(_mivolane_lib STREQUAL "Mivolane")
    set(_mivolane_class CTransMatrix3)
    set(_mivolane_test ship.abi)
    set(_mivolane_grown)
  else()
    set(_mivolane_class mivolane_matrix)
    set(_mivolane_test ship.abi-c)
    # MivolaneC 1.x only grows: 1.1 is 1.0 plus mivolane_rotate_deg, 1.2 is
    # 1.1 plus the functions of the MIVOLANEC_1.2 node.
    set(_mivolane_grown
      "-DGROWN_FROM=${PROJECT_SOURCE_DIR}/abi/libMivolaneC.so.1.0.abi,${PROJECT_SOURCE_DIR}/abi/libMivolaneC.so.1.1.abi")
  endif()
  set(_mivolane_abi_args -DLIBRARY=$<TARGET_FILE:${_mivolane_lib}> -DWORK=${_mivolane_ship}/abi
    -DCLASS=${_mivolane_class} -DBASELINE=${PROJECT_SOURCE_DIR}/abi/lib${_mivolane_lib}.so.${_mivolane_soversion}.abi)
  mivolane_check(${_mivolane_test} ship abi ${_mivolane_abi_args} ${_mivolane_grown})
  list(APPEND _mivolane_abi_update
    COMMAND ${CMAKE_COMMAND} ${_mivolane_abi_args} -DUPDATE=ON -P ${_mivolane_checks}/abi.cmake)
endforeach()
add_custom_target(abi-update ${_mivolane_abi_update} DEPENDS Mivolane MivolaneC
  COMMENT "Rewriting the ABI baselines: only for a deliberate new binary interface")

if(MIVOLANE_BUILD_BENCHMARKS)
  find_package(Python3 COMPONENTS Interpreter)
  # Instructions per call under callgrind against the baseline; the timed
  # suite runs briefly so that it keeps running (its times are not checked).
  add_test(NAME ship.bench-gate
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/bench/report.py --build ${PROJECT_BINARY_DIR}
            --out ${PROJECT_BINARY_DIR}/bench/results --min-time 0.002 --repetitions 1
            --check ${PROJECT_SOURCE_DIR}/bench/callgrind-baseline.txt)
  set_tests_properties(ship.bench-gate PROPERTIES LABELS ship RUN_SERIAL ON TIMEOUT 900)
endif()

# Lint over the whole tree.
find_program(MIVOLANE_CLANG_FORMAT NAMES clang-format-14 clang-format)
find_program(MIVOLANE_CLANG_TIDY NAMES clang-tidy-14 clang-tidy)
find_program(MIVOLANE_SHELLCHECK shellcheck)
mivolane_check(lint.format lint format -DCLANG_FORMAT=${MIVOLANE_CLANG_FORMAT})
foreach(part src tests tools bench examples python selftest)
  mivolane_check(lint.tidy.${part} lint tidy -DCLANG_TIDY=${MIVOLANE_CLANG_TIDY} -DPART=${part})
  set_tests_properties(lint.tidy.${part} PROPERTIES TIMEOUT 900)
endforeach()
mivolane_check(lint.shellcheck lint shellcheck -DSHELLCHECK=${MIVOLANE_SHELLCHECK})
# CONTRIBUTING.md's tree and package tables against the tree and .ci/packages.txt.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME lint.contributing
    COMMAND Python3::Interpreter ${_mivolane_checks}/contributing.py ${PROJECT_SOURCE_DIR})
  set_tests_properties(lint.contributing PROPERTIES LABELS lint)
else()
  message(WARNING "python3 not found: the test lint.contributing is not registered")
endif()
