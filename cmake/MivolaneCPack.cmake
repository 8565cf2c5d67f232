# Read at the end of the top-level directory (see MivolanePackaging.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mivolane)
set(CPACK_PACKAGE_VENDOR Mivolane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${MIVOLANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${MIVOLANE_DEBIAN_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# A shlibs file for every package with a shared object (libmivolane2 alone).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Binaries ship stripped; their debug information goes to -dbgsym packages
# (the DEBUGINFO settings below).

# Each package's description starts with its own synopsis line. CPackDeb
# puts the package-wide summary in front unless it is CPack's default one.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
string(CONCAT _mivolane_about
  "Mivolane offers one class, CTransMatrix3: a 3 x 3 matrix of doubles used\n"
  "as a homogeneous transform of the plane. Every result is fixed bit for\n"
  "bit, and the binary interface (nine doubles, nineteen exported members)\n"
  "stays stable.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "libmivolane${PROJECT_VERSION_MAJOR}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# A later 2.x only adds to what this one offers.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_DEBUGINFO_PACKAGE ON)
# The ldconfig trigger, as Debian's own library packages have it (CPackDeb
# adds maintainer scripts calling ldconfig as well).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/cmake/debian/triggers")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "${PROJECT_DESCRIPTION} (shared library)\n${_mivolane_about}\n\nThis package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libmivolane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "${PROJECT_DESCRIPTION} (development files)\n${_mivolane_about}\n\nThis package holds the header, the CMake and pkg-config files, and\nmivolane-selftest with its known-answer vectors.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
# It carries mivolane-selftest, stripped like the other programs, which
# checks RotateDeg through MivolaneC (stated as for the tools).
set(CPACK_DEBIAN_DEVELOPMENT_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libmivolanec1 (>= ${MIVOLANE_C_VERSION})")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME mivolane-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_DEBUGINFO_PACKAGE ON)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
  "${PROJECT_DESCRIPTION} (command-line tools)\n${_mivolane_about}\n\nThis package holds the command-line tools.")
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
# mivolane-map maps binary points through MivolaneC (found in the build tree,
# without shlibs, so stated here at MivolaneC's own version).
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libmivolanec1 (>= ${MIVOLANE_C_VERSION})")
# dpkg-shlibdeps must find libMivolane.so.2 for the tools; the dependency on
# libmivolane2 itself comes from the component dependency above.
get_target_property(_mivolane_libdir Mivolane LIBRARY_OUTPUT_DIRECTORY)
if(NOT _mivolane_libdir)
  set(_mivolane_libdir "${PROJECT_BINARY_DIR}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${_mivolane_libdir}")

# MivolaneC, the C companion library, in packages of its own at its own
# version: libmivolanec1 (shared object, shlibs) and libmivolanec-dev.
string(REGEX MATCH "^[0-9]+" _mivolane_c_major "${MIVOLANE_C_VERSION}")
set(CPACK_DEBIAN_C_RUNTIME_PACKAGE_NAME "libmivolanec${_mivolane_c_major}")
set(CPACK_DEBIAN_C_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_C_RUNTIME_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_C_RUNTIME_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/cmake/debian/triggers")
# dpkg-shlibdeps finds libMivolane.so.2 in the build tree, without its
# shlibs, and a component dependency would carry MivolaneC's version: the
# dependency is stated here, as libmivolane2's shlibs state it.
set(CPACK_DEBIAN_C_RUNTIME_PACKAGE_DEPENDS
  "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (>= ${PROJECT_VERSION}-${MIVOLANE_DEBIAN_RELEASE})")
set(CPACK_COMPONENT_C_RUNTIME_DESCRIPTION
  "${PROJECT_DESCRIPTION} (C library)\n${_mivolane_about}\n\nThis package holds MivolaneC, the C interface with exact batch point mapping.")
set(CPACK_DEBIAN_C_DEVELOPMENT_PACKAGE_NAME libmivolanec-dev)
set(CPACK_DEBIAN_C_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_C_DEVELOPMENT_DESCRIPTION
  "${PROJECT_DESCRIPTION} (C development files)\n${_mivolane_about}\n\nThis package holds the C header and MivolaneC's CMake and pkg-config files.")
set(CPACK_COMPONENT_C_DEVELOPMENT_DEPENDS c_runtime)
# MivolaneC's CMake package finds Mivolane's.
set(CPACK_DEBIAN_C_DEVELOPMENT_PACKAGE_DEPENDS
  "${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME} (>= ${PROJECT_VERSION})")
# CPack has one package version; cmake/MivolaneCPackProject.cmake, read by
# cpack, gives the MivolaneC packages theirs while each is made.
set(CPACK_MIVOLANE_C_VERSION "${MIVOLANE_C_VERSION}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/MivolaneCPackProject.cmake")

if(MIVOLANE_PYTHON_BUILT)
  include("${PROJECT_SOURCE_DIR}/python/MivolanePythonCPack.cmake")
endif()

# CPackDeb writes neither copyright nor changelog; this step adds them to
# every package, with the rest Debian expects (see the script).
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian/finish-packages.cmake")
set(CPACK_MIVOLANE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
# The release date is the one CHANGELOG.md gives this version.
string(REPLACE "." "\\." _mivolane_version_re "${PROJECT_VERSION}")
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" _mivolane_release
  REGEX "^## \\[${_mivolane_version_re}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(NOT _mivolane_release MATCHES "([0-9]+-[0-9]+-[0-9]+)$")
  message(FATAL_ERROR "CHANGELOG.md has no line '## [${PROJECT_VERSION}] - YYYY-MM-DD'")
endif()
set(CPACK_MIVOLANE_RELEASE_DATE "${CMAKE_MATCH_1}")

include(CPack)
