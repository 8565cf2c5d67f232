# IBM Z (s390x, big-endian) with Debian's cross compiler (g++-s390x-linux-gnu)
# and the C library it carries in /usr/s390x-linux-gnu; the programs run under
# qemu-user with that directory as the loader's root. No multiarch libraries
# are used (Debian's s390x libc6 need not match the host's), so GoogleTest is
# built from its sources (libgtest-dev) and the MPFR reference model runs on
# the build machine (see selftest/).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
set(MIVOLANE_GTEST_SOURCE_DIR /usr/src/googletest)
