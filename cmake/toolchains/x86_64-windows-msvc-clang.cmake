# Mivolane.dll for 64-bit x86 Windows, cross-built from Linux with clang and
# lld-link; tests under 64-bit Wine. Usable alone:
#   cmake -S . -B build/win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-windows-msvc-clang.cmake
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MIVOLANE_WINDOWS_TRIPLE x86_64-pc-windows-msvc)
include(${CMAKE_CURRENT_LIST_DIR}/windows-msvc-clang.cmake)
