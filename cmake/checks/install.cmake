# The installed tree: layout, soname links, no build paths, the runtime
# component alone, and the installed programs starting from a non-system
# prefix and again once the tree is moved (their RPATH is relative).
#   -DSOURCE_DIR -DBINARY_DIR -DVERSION -DSOVERSION -DLIBDIR -DBINDIR
#   -DSTAGE=<prefix to install to> -DMOVED=<where the tree is moved>
#   -DC_VERSION=<MivolaneC's version> -DPYTHON_BUILT=<ON if the Python module is built>
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(REMOVE_RECURSE "${STAGE}" "${MOVED}" "${STAGE}-runtime")
run(- ${CMAKE_COMMAND} --install "${BINARY_DIR}" --prefix "${STAGE}")

set(lib "${STAGE}/${LIBDIR}")
set(real libMivolane.so.${VERSION})
foreach(f include/mivolane/TransMatrix3.h
          ${LIBDIR}/${real} ${LIBDIR}/libMivolane.so.${SOVERSION} ${LIBDIR}/libMivolane.so
          ${LIBDIR}/cmake/Mivolane/MivolaneConfig.cmake
          ${LIBDIR}/cmake/Mivolane/MivolaneConfigVersion.cmake
          ${LIBDIR}/cmake/Mivolane/MivolaneTargets.cmake
          ${LIBDIR}/pkgconfig/mivolane.pc)
  if(NOT EXISTS "${STAGE}/${f}")
    fail("not installed: ${f}")
  endif()
endforeach()
file(READ_SYMLINK "${lib}/libMivolane.so.${SOVERSION}" target)
if(NOT target STREQUAL real)
  fail("libMivolane.so.${SOVERSION} -> ${target}, not ${real}")
endif()
file(READ_SYMLINK "${lib}/libMivolane.so" target)
if(NOT target STREQUAL "libMivolane.so.${SOVERSION}")
  fail("libMivolane.so -> ${target}, not libMivolane.so.${SOVERSION}")
endif()
run(dynamic readelf -d "${lib}/${real}")
if(NOT dynamic MATCHES "Library soname: \\[libMivolane\\.so\\.${SOVERSION}\\]")
  fail("the soname of ${real} is not libMivolane.so.${SOVERSION}")
endif()
if(dynamic MATCHES "R(UN)?PATH")
  fail("the library has an RPATH")
endif()
file(STRINGS "${lib}/pkgconfig/mivolane.pc" pc_version REGEX "^Version: ")
if(NOT pc_version STREQUAL "Version: ${VERSION}")
  fail("mivolane.pc: '${pc_version}', not 'Version: ${VERSION}'")
endif()

# MivolaneC beside it, at its own version, exporting exactly its C functions.
string(REGEX MATCH "^[0-9]+" c_so "${C_VERSION}")
set(creal libMivolaneC.so.${C_VERSION})
foreach(f include/mivolane/mivolane.h include/mivolane/RotateDeg.h include/mivolane/Atan2.h include/mivolane/CorrectRounding.h
          include/mivolane/Fit.h include/mivolane/Decompose.h ${LIBDIR}/${creal} ${LIBDIR}/libMivolaneC.so.${c_so} ${LIBDIR}/libMivolaneC.so
          ${LIBDIR}/cmake/MivolaneC/MivolaneCConfig.cmake
          ${LIBDIR}/cmake/MivolaneC/MivolaneCConfigVersion.cmake
          ${LIBDIR}/cmake/MivolaneC/MivolaneCTargets.cmake
          ${LIBDIR}/pkgconfig/mivolane-c.pc)
  if(NOT EXISTS "${STAGE}/${f}")
    fail("not installed: ${f}")
  endif()
endforeach()
run(dynamic readelf -d "${lib}/${creal}")
if(NOT dynamic MATCHES "Library soname: \\[libMivolaneC\\.so\\.${c_so}\\]")
  fail("the soname of ${creal} is not libMivolaneC.so.${c_so}")
endif()
file(STRINGS "${lib}/pkgconfig/mivolane-c.pc" pc_version REGEX "^Version: ")
if(NOT pc_version STREQUAL "Version: ${C_VERSION}")
  fail("mivolane-c.pc: '${pc_version}', not 'Version: ${C_VERSION}'")
endif()
run(symbols nm -D --defined-only "${lib}/${creal}")
string(REPLACE "\n" ";" lines "${symbols}")
set(cexports)
foreach(line IN LISTS lines)
  separate_arguments(fields UNIX_COMMAND "${line}")
  list(GET fields -1 name)
  list(APPEND cexports "${name}")
endforeach()
list(SORT cexports)
file(STRINGS "${SOURCE_DIR}/tests/c/exports.txt" want_exports)
if(NOT cexports STREQUAL want_exports)
  fail("MivolaneC exports '${cexports}',\n  not tests/c/exports.txt '${want_exports}'")
endif()

# The Python module, in the interpreter's layout under the prefix, finds the
# libraries relative to itself.
if(PYTHON_BUILT)
  file(GLOB pymod "${STAGE}/lib/python3.*/site-packages/mivolane.*.so")
  if(NOT pymod)
    fail("the Python module is not installed under lib/python3.*/site-packages")
  endif()
  run(dynamic readelf -d "${pymod}")
  if(NOT dynamic MATCHES "R(UN)?PATH[^\n]*\\[\\$ORIGIN/\\.\\./\\.\\.\\]")
    fail("${pymod}: no relative RUNPATH \$ORIGIN/../..")
  endif()
endif()

# Relocatable: no installed file, binaries included, names the trees it came from.
file(REAL_PATH "${BINARY_DIR}" real_binary)
execute_process(COMMAND grep -rlF -e "${SOURCE_DIR}" -e "${real_binary}" "${STAGE}"
                OUTPUT_VARIABLE hits)
if(hits)
  fail("build paths in installed files:\n${hits}")
endif()

# Each runtime component alone is its shared object and soname link.
function(expect_component component)
  run(- ${CMAKE_COMMAND} --install "${BINARY_DIR}" --prefix "${STAGE}-runtime" --component ${component})
  file(GLOB_RECURSE got LIST_DIRECTORIES false RELATIVE "${STAGE}-runtime" "${STAGE}-runtime/*")
  list(SORT got)
  set(want ${ARGN})
  if(NOT got STREQUAL want)
    fail("${component} component: '${got}', not '${want}'")
  endif()
  file(REMOVE_RECURSE "${STAGE}-runtime")
endfunction()
expect_component(runtime ${LIBDIR}/libMivolane.so.${SOVERSION} ${LIBDIR}/${real})
expect_component(c_runtime ${LIBDIR}/libMivolaneC.so.${c_so} ${LIBDIR}/${creal})

# The installed programs find the installed library through a relative
# RPATH, where the tree was installed and where it was moved to.
file(GLOB programs "${STAGE}/${BINDIR}/*")
if(NOT programs)
  fail("no programs installed in ${BINDIR}")
endif()
function(start_programs prefix)
  foreach(p IN LISTS programs)
    get_filename_component(name "${p}" NAME)
    set(p "${prefix}/${BINDIR}/${name}")
    expect_loaded("${p}" "${prefix}/${LIBDIR}/${real}")
    run(out "${p}" --version)
    if(NOT out STREQUAL "${name} ${VERSION}")
      fail("${p} --version: '${out}', not '${name} ${VERSION}'")
    endif()
    message(STATUS "${p} --version: ${out}")
  endforeach()
endfunction()
# The installed self-check passes on its installed vectors and writes
# nothing beside them.
function(self_check prefix)
  file(GLOB_RECURSE before RELATIVE "${prefix}" "${prefix}/*")
  run(out "${prefix}/${BINDIR}/mivolane-selftest")
  message(STATUS "${out}")
  file(GLOB_RECURSE after RELATIVE "${prefix}" "${prefix}/*")
  if(NOT before STREQUAL after)
    fail("mivolane-selftest wrote into ${prefix}")
  endif()
endfunction()
start_programs("${STAGE}")
self_check("${STAGE}")
file(RENAME "${STAGE}" "${MOVED}")
start_programs("${MOVED}")
self_check("${MOVED}")
message(STATUS "installed to ${STAGE}, moved to ${MOVED}: both work")
