# What the s390x and riscv64 builds share (included by s390x-linux-gnu.cmake
# and riscv64-linux-gnu.cmake, which set CMAKE_SYSTEM_PROCESSOR first):
# Debian's cross compiler and the C library it carries in /usr/<triple>; the
# programs run under qemu-user with that directory as the loader's root. No
# multiarch libraries are used, so GoogleTest is built from its sources
# (libgtest-dev) and the MPFR reference model runs on the build machine
# (see selftest/).
set(CMAKE_SYSTEM_NAME Linux)
set(MIVOLANE_CROSS_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${MIVOLANE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MIVOLANE_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${MIVOLANE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L /usr/${MIVOLANE_CROSS_TRIPLE})
set(MIVOLANE_GTEST_SOURCE_DIR /usr/src/googletest)
