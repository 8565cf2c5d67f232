# Read by cpack (CPACK_PROJECT_CONFIG_FILE). CPackDeb takes one version for
# every package; the MivolaneC components and the Python module have their own. cpack names the
# component it is about to package in CPACK_DEB_PACKAGE_COMPONENT, and this
# watch sets the version that CPackDeb then reads for that package (and for
# the dependencies between its components, which are both MivolaneC's).
if(NOT DEFINED _mivolane_default_version)
  set(_mivolane_default_version "${CPACK_PACKAGE_VERSION}")
endif()
macro(_mivolane_component_version variable access value)
  if("${access}" STREQUAL "MODIFIED_ACCESS")
    if("${value}" MATCHES "^c_")
      set(CPACK_DEBIAN_PACKAGE_VERSION "${CPACK_MIVOLANE_C_VERSION}")
    elseif("${value}" STREQUAL "python")
      set(CPACK_DEBIAN_PACKAGE_VERSION "${CPACK_MIVOLANE_PYTHON_VERSION}")
    else()
      set(CPACK_DEBIAN_PACKAGE_VERSION "${_mivolane_default_version}")
    endif()
  endif()
endmacro()
variable_watch(CPACK_DEB_PACKAGE_COMPONENT _mivolane_component_version)
