# WebAssembly (wasm32) with Debian's clang and wasm-ld, freestanding as the
# Windows DLLs are built: no C or C++ runtime, no JavaScript glue. The
# library needs neither, so the module is just the members, the C layer and
# the batch kernels (js/wasm/CMakeLists.txt builds it).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-unknown-unknown)
# clang 14 runs the linker it is given; wasm-ld 16 reads its objects.
find_program(MIVOLANE_WASM_LD NAMES wasm-ld-16 wasm-ld REQUIRED)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -fuse-ld=${MIVOLANE_WASM_LD}")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The freestanding header layer of the Windows build serves here too; its
# calling-convention keyword means nothing on wasm32.
set(CMAKE_CXX_FLAGS_INIT "-ffreestanding -fno-exceptions -fno-rtti -D__cdecl=")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/../../src/windows/include)
set(MIVOLANE_FREESTANDING ON)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
