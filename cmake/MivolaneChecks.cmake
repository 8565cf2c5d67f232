# The checks around the library, each a CTest test that runs alone by name
# (ctest -R) or by label (ctest -L):
#   ship  the installed tree and its programs, the client projects, the
#         Debian packages, the binary interface, the benchmark gate
#   lint  clang-format, clang-tidy and shellcheck over the whole tree
#   root  installs the packages into this machine (skipped unless root)
# The scripts are in cmake/checks/ (lists reach them comma-separated); one that cannot run here (a tool is
# missing, not root) reports the test as skipped and says why.
set(_mivolane_checks "${PROJECT_SOURCE_DIR}/cmake/checks")
set(_mivolane_ship "${PROJECT_BINARY_DIR}/ship")

function(mivolane_check name labels script)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
            -DVERSION=${PROJECT_VERSION} -DSOVERSION=${PROJECT_VERSION_MAJOR}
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
  -DSTAGE=${_mivolane_ship}/stage -DMOVED=${_mivolane_ship}/moved)
set_tests_properties(ship.install PROPERTIES FIXTURES_SETUP mivolane-installed)
mivolane_check(ship.consumer ship consumer -DWORK=${_mivolane_ship}/consumer -DPREFIX=${_mivolane_ship}/moved
  -DLIBRARY=${_mivolane_ship}/moved/${CMAKE_INSTALL_LIBDIR}/libMivolane.so.${PROJECT_VERSION})
set_tests_properties(ship.consumer PROPERTIES FIXTURES_REQUIRED mivolane-installed)

mivolane_check(ship.deb ship deb -DWORK=${_mivolane_ship}/deb -DCXX=${CMAKE_CXX_COMPILER})
set_tests_properties(ship.deb PROPERTIES FIXTURES_SETUP mivolane-debs TIMEOUT 600)
# lintian on the same packages: no error, no warning (cmake/debian/ has the overrides).
find_program(MIVOLANE_LINTIAN lintian)
if(MIVOLANE_LINTIAN)
  add_test(NAME ship.lintian COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${_mivolane_ship}/deb
    -DLINTIAN=${MIVOLANE_LINTIAN} -P ${PROJECT_SOURCE_DIR}/cmake/debian/lintian.cmake)
  set_tests_properties(ship.lintian PROPERTIES LABELS ship FIXTURES_REQUIRED mivolane-debs)
endif()
mivolane_check(ship.deb-install "ship;root" deb-install -DWORK=${_mivolane_ship}/deb)
set_tests_properties(ship.deb-install PROPERTIES FIXTURES_REQUIRED mivolane-debs RUN_SERIAL ON)

set(_mivolane_abi_args -DLIBRARY=$<TARGET_FILE:Mivolane> -DWORK=${_mivolane_ship}/abi
  -DBASELINE=${PROJECT_SOURCE_DIR}/abi/libMivolane.so.${PROJECT_VERSION_MAJOR}.abi)
mivolane_check(ship.abi ship abi ${_mivolane_abi_args})
add_custom_target(abi-update
  COMMAND ${CMAKE_COMMAND} ${_mivolane_abi_args} -DUPDATE=ON -P ${_mivolane_checks}/abi.cmake
  DEPENDS Mivolane COMMENT "Rewriting the ABI baseline: only for a deliberate new binary interface")

if(TARGET mivolane-bench)
  find_package(Python3 COMPONENTS Interpreter)
  # Instructions per call under callgrind against the baseline; the timed
  # suite runs briefly so that it keeps running (its times are not checked).
  add_test(NAME ship.bench-gate
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/bench/report.py --build ${PROJECT_BINARY_DIR}
            --out ${PROJECT_BINARY_DIR}/bench/results --min-time 0.002 --repetitions 1
            --check ${PROJECT_SOURCE_DIR}/bench/callgrind-baseline.txt)
  set_tests_properties(ship.bench-gate PROPERTIES LABELS ship RUN_SERIAL ON TIMEOUT 900)
endif()

# Lint over the whole tree. Left out until their rewrites land and are
# formatted: the parts other branches are rewriting.
set(MIVOLANE_LINT_PENDING "tools/;tests/windows/;src/windows/;src/c/;include/mivolane/mivolane.h" CACHE STRING
  "Directories that clang-format and clang-tidy leave out for now")
find_program(MIVOLANE_CLANG_FORMAT NAMES clang-format-14 clang-format)
find_program(MIVOLANE_CLANG_TIDY NAMES clang-tidy-14 clang-tidy)
find_program(MIVOLANE_SHELLCHECK shellcheck)
string(REPLACE ";" "," _mivolane_pending "${MIVOLANE_LINT_PENDING}")
mivolane_check(lint.format lint format -DCLANG_FORMAT=${MIVOLANE_CLANG_FORMAT} -DPENDING=${_mivolane_pending})
foreach(part src tests tools bench examples)
  mivolane_check(lint.tidy.${part} lint tidy -DCLANG_TIDY=${MIVOLANE_CLANG_TIDY} -DPART=${part}
    -DPENDING=${_mivolane_pending})
  set_tests_properties(lint.tidy.${part} PROPERTIES TIMEOUT 900)
endforeach()
mivolane_check(lint.shellcheck lint shellcheck -DSHELLCHECK=${MIVOLANE_SHELLCHECK})
