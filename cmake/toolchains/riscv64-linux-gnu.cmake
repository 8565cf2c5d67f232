# 64-bit RISC-V (riscv64, RV64GC) with Debian's cross compiler (g++-riscv64-linux-gnu)
# and the C library it carries in /usr/riscv64-linux-gnu; the programs run under
# qemu-user with that directory as the loader's root. No multiarch libraries
# are used (Debian 12 has no riscv64 architecture), so GoogleTest is
# built from its sources (libgtest-dev) and the MPFR reference model runs on
# the build machine (see selftest/).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -L /usr/riscv64-linux-gnu)
set(MIVOLANE_GTEST_SOURCE_DIR /usr/src/googletest)
# RV64GC counts leading zeros in libgcc (__clzdi2): linked in statically, so
# that the shared objects need the C library alone, as on the other targets.
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static-libgcc)
