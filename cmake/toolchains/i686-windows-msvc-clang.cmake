# Mivolane.dll for 32-bit x86 Windows, cross-built from Linux with clang and
# lld-link; tests under 32-bit Wine. Usable alone:
#   cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-windows-msvc-clang.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MIVOLANE_WINDOWS_TRIPLE i686-pc-windows-msvc)
include(${CMAKE_CURRENT_LIST_DIR}/windows-msvc-clang.cmake)
