# Debian packages by CPack, one per install component:
#   runtime     -> libmivolane2      the shared object and its soname link
#                                    (named after the soname, with shlibs)
#   development -> libmivolane-dev   header, linker name link, CMake and
#                                    pkg-config files; needs the very same
#                                    libmivolane2
#   tools       -> mivolane-tools    the command-line tools, which a
#                                    library package must not carry
# Install rules that name no component land in "tools" (set before the
# subdirectories are added), so a new tool is packaged without more ado.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME tools)

set(MIVOLANE_PACKAGE_CONTACT "Mivolane developers <mivolane@example.invalid>"
  CACHE STRING "Maintainer field of the Debian packages")
set(MIVOLANE_DEBIAN_RELEASE 1 CACHE STRING "Debian revision of the packages")

# CPack reads the list of components when it is included, so it is included
# once the whole project has been read and every install rule is known.
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}"
  CALL include "${PROJECT_SOURCE_DIR}/cmake/MivolaneCPack.cmake")

# The packages are checked (ship.deb, ship.lintian: cmake/MivolaneChecks.cmake)
# in a build tree of their own.
