# Installs the packages of the deb check into this machine, builds the
# client against /usr, starts every installed program, then removes and
# purges the packages and checks that nothing is left. Needs root.
#   -DSOURCE_DIR -DWORK=<the deb check's build dir> -DGENERATOR -DVERSION -DSOVERSION -DC_VERSION
#   -DPYTHON_BUILT -DPYTHON
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

is_root(root)
if(NOT root)
  skip("installs packages into this machine with dpkg -i: run as root (ctest -L root)")
endif()
file(GLOB debs "${WORK}/packages/*.deb")
if(NOT debs)
  fail("no packages in ${WORK}/packages: run ship.deb first")
endif()
set(names)
foreach(d IN LISTS debs)
  run(name dpkg-deb -f "${d}" Package)
  execute_process(COMMAND dpkg -s "${name}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    fail("${name} is installed already; remove it first (dpkg -P ${name})")
  endif()
  list(APPEND names "${name}")
endforeach()

# dpkg does not wait for its lock; other jobs on the machine may hold it.
function(dpkg_locked)
  foreach(attempt RANGE 180)
    execute_process(COMMAND dpkg ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(status EQUAL 0)
      return()
    elseif(NOT err MATCHES "lock")
      fail("dpkg ${ARGN}:\n${out}${err}")
    endif()
    execute_process(COMMAND sleep 5)
  endforeach()
  fail("the dpkg lock was not released")
endfunction()

dpkg_locked(-i ${debs})
message(STATUS "installed: ${names}")
run(multiarch dpkg-architecture -qDEB_HOST_MULTIARCH)
set(failure "")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DVERSION=${VERSION} -DWORK=${WORK}/consumer
          -DGENERATOR=${GENERATOR} -DPREFIX= -DLIBRARY=/usr/lib/${multiarch}/libMivolane.so.${SOVERSION}
          -P ${CMAKE_CURRENT_LIST_DIR}/consumer.cmake
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  set(failure "the client built against /usr fails")
endif()
string(REGEX MATCH "^[0-9]+" c_so "${C_VERSION}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DC_VERSION=${C_VERSION} -DWORK=${WORK}/consumer-c
          -DGENERATOR=${GENERATOR} -DPREFIX= -DLIBRARY=/usr/lib/${multiarch}/libMivolaneC.so.${c_so}
          -P ${CMAKE_CURRENT_LIST_DIR}/consumer-c.cmake
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  set(failure "the C client built against /usr fails")
endif()
if(PYTHON_BUILT)
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/python_import.py /usr/lib/python3/dist-packages
                          /usr/lib/${multiarch} WORKING_DIRECTORY / RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(failure "the installed Python module does not work")
  endif()
endif()
foreach(name IN LISTS names)
  run(files dpkg -L "${name}")
  string(REGEX MATCHALL "/usr/bin/[^\n]+" programs "${files}")
  foreach(p IN LISTS programs)
    execute_process(COMMAND "${p}" --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
    string(STRIP "${out}" out)
    get_filename_component(program "${p}" NAME)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}")
      set(failure "${p} --version: '${out}'")
    endif()
    message(STATUS "${p} --version: ${out}")
  endforeach()
endforeach()

# Remove, then purge: the library's postrm (ldconfig) keeps a record behind.
dpkg_locked(-r ${names})
dpkg_locked(-P ${names})
if(failure)
  fail("${failure}")
endif()
foreach(name IN LISTS names)
  execute_process(COMMAND dpkg -s "${name}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    fail("${name} is still installed")
  endif()
endforeach()
file(GLOB python_left /usr/lib/python3/dist-packages/mivolane.*)
if(EXISTS /usr/include/mivolane OR EXISTS /usr/lib/${multiarch}/libMivolane.so.${SOVERSION}
   OR EXISTS /usr/lib/${multiarch}/libMivolaneC.so.${c_so} OR python_left)
  fail("files left behind after the purge")
endif()
message(STATUS "removed and purged again; nothing left behind")
