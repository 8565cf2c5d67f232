# A client of the installed library, built as a separate CMake project
# through ctest --build-and-test and as C++98 through pkg-config, each
# loading the installed library; find_package accepts any 2.x up to this
# version and refuses other majors and later versions.
#   -DSOURCE_DIR -DVERSION -DWORK=<scratch dir> -DGENERATOR
#   -DPREFIX=<installed prefix, empty for the system> -DLIBRARY=<the library file it must load>
include(${CMAKE_CURRENT_LIST_DIR}/client.cmake)

set(project "${SOURCE_DIR}/tests/consumer")
client_build_and_test("${project}" consumer)
client_version_parts("${VERSION}")
client_versions("${project}" Mivolane MIVOLANE_WANTED "${VERSION}"
                ACCEPT ${major}.0 ${VERSION} REFUSE ${previous_major} ${next_major} ${next_last})
# The same client through pkg-config, as C++98: the header promises that.
client_pkg_config(mivolane "${VERSION}" consumer-pc libMivolane
                  c++ -std=c++98 -Wall -Wextra -Wpedantic -Werror "${project}/consumer.cpp")
