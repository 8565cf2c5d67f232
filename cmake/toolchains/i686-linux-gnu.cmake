# 32-bit x86 with the host's GCC and -m32 (Debian: g++-12-multilib, with the
# i386 libraries the tests link from multiarch: libgtest-dev:i386,
# libmpfr-dev:i386, linux-libc-dev:i386).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# The programs run natively.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
