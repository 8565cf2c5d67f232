# IBM Z (s390x, big-endian) with Debian's cross compiler (g++-s390x-linux-gnu)
# and its own C library: Debian's s390x libc6 need not match the build
# machine's, so no multiarch packages. Usable alone:
#   cmake -S . -B build/s390x -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake -DMIVOLANE_BUILD_MODEL_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-own-libc.cmake)
