# 64-bit little-endian POWER (ppc64el) with Debian's cross compiler
# (g++-powerpc64le-linux-gnu), target libraries from multiarch
# (libgtest-dev:ppc64el, libmpfr-dev:ppc64el), and the programs run under
# qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE powerpc64le-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le)
