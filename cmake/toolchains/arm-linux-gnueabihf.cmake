# 32-bit ARM (armhf: ARMv7, VFPv3-D16, hard float) with Debian's cross
# compiler (g++-arm-linux-gnueabihf), target libraries from multiarch
# (libgtest-dev:armhf, libmpfr-dev:armhf), and the programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
# The multiarch root (libc6:armhf) serves as the loader's root, as for AArch64.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
