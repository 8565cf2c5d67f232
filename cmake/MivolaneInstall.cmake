# Install layout (GNUInstallDirs), the CMake package and the pkg-config file.
# Components: "runtime" is the shared object and its soname link, what a
# program needs to run; "development" is the header, the linker name link and
# the package files, what a program needs to be built.
include(CMakePackageConfigHelpers)

# The debug information names the sources relative to the tree, so neither
# the installed files nor the ABI dump carry the build machine's paths. The
# library exists already (the case runner, linked into mivolane-selftest,
# takes them itself); the targets defined after this (tools) take the
# directory's options.
if(NOT MSVC)
  target_compile_options(Mivolane PRIVATE ${MIVOLANE_PREFIX_MAPS})
  target_compile_options(mivolane_sincos PRIVATE ${MIVOLANE_PREFIX_MAPS})
  target_compile_options(mivolane_atan2 PRIVATE ${MIVOLANE_PREFIX_MAPS})
  target_compile_options(mivolane_exact PRIVATE ${MIVOLANE_PREFIX_MAPS})
  add_compile_options(${MIVOLANE_PREFIX_MAPS})
endif()
# A DLL names its PDB in its debug directory: by file name only.
if(WIN32 AND (MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC"))
  target_link_options(Mivolane PRIVATE "LINKER:/pdbaltpath:%_PDB%")
endif()

set(MIVOLANE_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Mivolane" CACHE STRING
  "Where the CMake package files go, relative to the prefix")
set(MIVOLANE_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE STRING
  "Where mivolane.pc goes, relative to the prefix")
mark_as_advanced(MIVOLANE_CMAKE_DIR MIVOLANE_PKGCONFIG_DIR)

install(TARGETS Mivolane EXPORT MivolaneTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    COMPONENT runtime NAMELINK_COMPONENT development
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development)
install(FILES "${PROJECT_SOURCE_DIR}/include/mivolane/TransMatrix3.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/mivolane" COMPONENT development)

install(EXPORT MivolaneTargets NAMESPACE Mivolane::
  DESTINATION "${MIVOLANE_CMAKE_DIR}" COMPONENT development)
configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/MivolaneConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/MivolaneConfig.cmake"
  INSTALL_DESTINATION "${MIVOLANE_CMAKE_DIR}")
# A new major version is a new binary interface (and a new soname).
write_basic_package_version_file("${PROJECT_BINARY_DIR}/MivolaneConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/MivolaneConfig.cmake"
  "${PROJECT_BINARY_DIR}/MivolaneConfigVersion.cmake"
  DESTINATION "${MIVOLANE_CMAKE_DIR}" COMPONENT development)

# The prefix is found from the file's own place, so the installed tree can be
# moved or staged elsewhere. A system build (prefix /usr, as for the Debian
# packages) names its directories plainly, which pkg-config then recognises
# as the system's own and leaves out of the flags.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(_mivolane_pc_relocatable OFF)
else()
  set(_mivolane_pc_relocatable ON)
endif()
option(MIVOLANE_PKGCONFIG_RELOCATABLE "mivolane.pc finds its prefix from its own place"
  ${_mivolane_pc_relocatable})
if(NOT MIVOLANE_PKGCONFIG_RELOCATABLE OR IS_ABSOLUTE "${MIVOLANE_PKGCONFIG_DIR}")
  set(MIVOLANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _mivolane_up "/prefix/${MIVOLANE_PKGCONFIG_DIR}" "/prefix")
  set(MIVOLANE_PC_PREFIX "\${pcfiledir}/${_mivolane_up}")
  string(REGEX REPLACE "/$" "" MIVOLANE_PC_PREFIX "${MIVOLANE_PC_PREFIX}")
endif()
foreach(_mivolane_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_mivolane_dir}}")
    set(MIVOLANE_PC_${_mivolane_dir} "${CMAKE_INSTALL_${_mivolane_dir}}")
  else()
    set(MIVOLANE_PC_${_mivolane_dir} "\${prefix}/${CMAKE_INSTALL_${_mivolane_dir}}")
  endif()
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/mivolane.pc.in" "${PROJECT_BINARY_DIR}/mivolane.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/mivolane.pc"
  DESTINATION "${MIVOLANE_PKGCONFIG_DIR}" COMPONENT development)

# Installed programs find the installed library relative to themselves, so a
# tree under any prefix works where it is installed and wherever it is moved.
# A /usr install (the Debian packages) needs no RPATH and must not carry one.
function(mivolane_relative_rpath target)
  if(APPLE OR WIN32 OR CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    return()
  endif()
  file(RELATIVE_PATH up "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${up}")
endfunction()

# MivolaneC, the C companion library: its own components ("c_runtime",
# "c_development"), CMake package (MivolaneC, target Mivolane::MivolaneC) and
# pkg-config file (mivolane-c), all at MIVOLANE_C_VERSION.
target_compile_options(MivolaneC PRIVATE ${MIVOLANE_PREFIX_MAPS})
target_compile_options(mivolanec-kernels PRIVATE ${MIVOLANE_PREFIX_MAPS})
set(MIVOLANE_C_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/MivolaneC" CACHE STRING
  "Where MivolaneC's CMake package files go, relative to the prefix")
mark_as_advanced(MIVOLANE_C_CMAKE_DIR)
# libMivolaneC finds libMivolane beside itself in a tree installed or moved
# anywhere; in the system's library directory the loader finds it anyway.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND NOT WIN32 AND NOT APPLE)
  set_target_properties(MivolaneC PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
install(TARGETS MivolaneC EXPORT MivolaneCTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    COMPONENT c_runtime NAMELINK_COMPONENT c_development
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT c_runtime
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT c_development)
install(FILES "${PROJECT_SOURCE_DIR}/include/mivolane/mivolane.h" "${PROJECT_SOURCE_DIR}/include/mivolane/RotateDeg.h"
  "${PROJECT_SOURCE_DIR}/include/mivolane/Atan2.h" "${PROJECT_SOURCE_DIR}/include/mivolane/CorrectRounding.h"
  "${PROJECT_SOURCE_DIR}/include/mivolane/Fit.h" "${PROJECT_SOURCE_DIR}/include/mivolane/Decompose.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/mivolane" COMPONENT c_development)
install(EXPORT MivolaneCTargets NAMESPACE Mivolane::
  DESTINATION "${MIVOLANE_C_CMAKE_DIR}" COMPONENT c_development)
configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/MivolaneCConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/MivolaneCConfig.cmake"
  INSTALL_DESTINATION "${MIVOLANE_C_CMAKE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/MivolaneCConfigVersion.cmake"
  VERSION ${MIVOLANE_C_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/MivolaneCConfig.cmake"
  "${PROJECT_BINARY_DIR}/MivolaneCConfigVersion.cmake"
  DESTINATION "${MIVOLANE_C_CMAKE_DIR}" COMPONENT c_development)
configure_file("${CMAKE_CURRENT_LIST_DIR}/mivolane-c.pc.in" "${PROJECT_BINARY_DIR}/mivolane-c.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/mivolane-c.pc"
  DESTINATION "${MIVOLANE_PKGCONFIG_DIR}" COMPONENT c_development)
