# AArch64 with Debian's cross compiler (g++-aarch64-linux-gnu), target
# libraries from multiarch (libgtest-dev:arm64, libmpfr-dev:arm64), and the
# programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The multiarch root (libc6:arm64, pulled in by the libraries above) serves as
# the loader's root; the cross sysroot under -L lacks a working thread start.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
