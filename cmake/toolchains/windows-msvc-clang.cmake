# What both cross builds of Mivolane.dll share (included by
# i686-windows-msvc-clang.cmake and x86_64-windows-msvc-clang.cmake, which
# set MIVOLANE_WINDOWS_TRIPLE and CMAKE_SYSTEM_PROCESSOR first): the LLVM
# tools Debian ships, clang in the Microsoft C++ ABI, lld-link, llvm-rc and
# llvm-dlltool. There is no Windows SDK and no Microsoft C or C++ runtime
# here, so everything is built freestanding: the DLL's few imports come
# through import libraries the build makes itself, and the runtime pieces a
# compiler expects come from src/windows/ (see cmake/MivolaneWindows.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${MIVOLANE_WINDOWS_TRIPLE})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${MIVOLANE_WINDOWS_TRIPLE})
set(CMAKE_RC_COMPILER llvm-rc)
find_program(MIVOLANE_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)

# lld-link 16 and later number the export table from its lowest ordinal, as
# Microsoft's linker does; older ones start it at 0 and leave that slot empty.
# clang runs the lld-link it finds first in a -B directory, so one there
# points at the newest lld-link installed.
find_program(MIVOLANE_LLD_LINK NAMES lld-link-18 lld-link-17 lld-link-16 lld-link REQUIRED)
set(CMAKE_LINKER ${MIVOLANE_LLD_LINK})
set(lld_dir ${CMAKE_BINARY_DIR}/lld-link)
file(MAKE_DIRECTORY ${lld_dir})
file(CREATE_LINK ${MIVOLANE_LLD_LINK} ${lld_dir}/lld-link SYMBOLIC)
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-B${lld_dir}")
endforeach()

# No runtime to link against, so CMake's probe links nothing.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# No runtime library is linked, so none is named in the objects either.
set(CMAKE_MSVC_RUNTIME_LIBRARY "")

# Freestanding code, linked by lld-link with no default libraries.
set(CMAKE_CXX_FLAGS_INIT "-ffreestanding -fno-exceptions -fno-rtti")
set(CMAKE_C_FLAGS_INIT "-ffreestanding")
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)

# The library's <cmath>, <cstring>, <cstddef> and <type_traits> come from a
# small layer of the project's own, not from a platform SDK.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/../../src/windows/include)

# No C++ standard library: CMakeLists.txt then builds the DLL and its
# Windows suite only (no tool, example, benchmarks or native tests).
set(MIVOLANE_FREESTANDING ON)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/wine-run.sh)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
