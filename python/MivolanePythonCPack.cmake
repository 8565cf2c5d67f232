# The python3-mivolane package (component "python"), read with the other
# package settings once every install rule is known (cmake/MivolaneCPack.cmake).
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-mivolane)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DEBUGINFO_PACKAGE ON)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
  "${PROJECT_DESCRIPTION} (Python 3 module)\n${_mivolane_about}\n\nThis package holds the Python 3 module mivolane ${MIVOLANE_PYTHON_VERSION},\nwith NumPy batch mapping.")

# The module is built for one interpreter version (its file name says so) and
# calls NumPy's C API through its table, as Debian's dh_numpy3 records it.
string(REGEX MATCH "^[0-9]+\\.[0-9]+" _mivolane_py "${MIVOLANE_PYTHON_VERSION_MAJOR_MINOR}")
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" _mivolane_py_major "${_mivolane_py}")
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" _mivolane_py_minor "${_mivolane_py}")
math(EXPR _mivolane_py_next "${_mivolane_py_minor} + 1")
set(_mivolane_python_depends
  "python3 (>= ${_mivolane_py}~), python3 (<< ${_mivolane_py_major}.${_mivolane_py_next})")
set(_mivolane_numpy_versions /usr/share/numpy3/versions)
if(EXISTS ${_mivolane_numpy_versions})
  file(STRINGS ${_mivolane_numpy_versions} _mivolane_abi REGEX "^abi ")
  file(STRINGS ${_mivolane_numpy_versions} _mivolane_api_min REGEX "^api-min-version ")
  string(REPLACE "abi " "" _mivolane_abi "${_mivolane_abi}")
  string(REPLACE "api-min-version " "" _mivolane_api_min "${_mivolane_api_min}")
  string(APPEND _mivolane_python_depends
    ", python3-numpy (>= ${_mivolane_api_min}), python3-numpy-abi${_mivolane_abi}")
else()
  string(APPEND _mivolane_python_depends ", python3-numpy")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${_mivolane_python_depends}")

# The libraries it links, as their shlibs files state them (a component
# dependency would carry the module's own version). The package has the
# module's version (cmake/MivolaneCPackProject.cmake).
string(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  ", ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (>= ${PROJECT_VERSION}-${MIVOLANE_DEBIAN_RELEASE})"
  ", ${CPACK_DEBIAN_C_RUNTIME_PACKAGE_NAME} (>= ${MIVOLANE_C_VERSION}-${MIVOLANE_DEBIAN_RELEASE})")
set(CPACK_MIVOLANE_PYTHON_VERSION "${MIVOLANE_PYTHON_VERSION}")
