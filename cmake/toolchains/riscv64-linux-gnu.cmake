# 64-bit RISC-V (riscv64, RV64GC) with Debian's cross compiler
# (g++-riscv64-linux-gnu) and its own C library: Debian 12 has no riscv64
# architecture. Usable alone:
#   cmake -S . -B build/riscv64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64-linux-gnu.cmake -DMIVOLANE_BUILD_MODEL_TESTS=OFF
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-own-libc.cmake)
# RV64GC counts leading zeros in libgcc (__clzdi2): linked in statically, so
# that the shared objects need the C library alone, as on the other targets.
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static-libgcc)
