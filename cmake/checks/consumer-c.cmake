# A C client of the installed MivolaneC, built as a separate CMake project
# through ctest --build-and-test and as C89 through pkg-config, each loading
# the installed library; find_package accepts this major version up to this
# version and refuses the next major and a later patch.
#   -DSOURCE_DIR -DC_VERSION -DWORK=<scratch dir> -DGENERATOR
#   -DPREFIX=<installed prefix, empty for the system> -DLIBRARY=<the libMivolaneC file it must load>
include(${CMAKE_CURRENT_LIST_DIR}/client.cmake)

set(project "${SOURCE_DIR}/tests/consumer-c")
client_build_and_test("${project}" consumer-c libMivolaneC)
client_version_parts("${C_VERSION}")
client_versions("${project}" MivolaneC MIVOLANE_C_WANTED "${C_VERSION}"
                ACCEPT ${major} ${major}.0 ${C_VERSION} REFUSE ${next_major} ${next_last})
client_pkg_config(mivolane-c "${C_VERSION}" consumer-c-pc libMivolaneC
                  cc -std=c89 -Wall -Wextra -Wpedantic -Werror "${project}/consumer.c")
