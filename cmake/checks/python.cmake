# The installed Python module, imported by its interpreter from the moved tree.
#   -DPYTHON=<interpreter> -DPREFIX=<installed prefix> -DLIBDIR
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(GLOB site "${PREFIX}/lib/python3.*/site-packages")
if(NOT site)
  fail("no site-packages under ${PREFIX}/lib")
endif()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/python_import.py "${site}" "${PREFIX}/${LIBDIR}"
                WORKING_DIRECTORY / RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("the Python module in ${site} does not work")
endif()
