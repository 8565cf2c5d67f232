include(GNUInstallDirs)

# The processor family and MivolaneC's batch kernels for it, computed once
# here: the library's per-file flags, the 32-bit x86 SSE2 rule and every
# test that forces a kernel take them from these two variables.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86|X86)$")
  set(MIVOLANE_PROCESSOR x86)
  set(MIVOLANE_KERNELS scalar sse2 avx2 avx512)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(MIVOLANE_PROCESSOR arm64)
  set(MIVOLANE_KERNELS scalar neon)
else()
  set(MIVOLANE_PROCESSOR other)
  set(MIVOLANE_KERNELS scalar)
endif()

# Results are fixed bit for bit, so the library's own code must not let the
# compiler fuse, reassociate or assume round-to-nearest, whatever CXXFLAGS the
# user passes (target options come after CMAKE_CXX_FLAGS and win).
function(mivolane_exact_arithmetic target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /fp:strict)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_compile_options(${target} PRIVATE /arch:SSE2)
    endif()
  else()
    target_compile_options(${target} PRIVATE
      -ffp-contract=off -frounding-math
      -fno-fast-math -fno-unsafe-math-optimizations -fno-associative-math
      -fno-reciprocal-math -fno-finite-math-only -fsigned-zeros)
    # x87 rounds twice and quiets signalling NaNs on every load.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND MIVOLANE_PROCESSOR STREQUAL "x86")
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
  endif()
endfunction()

function(mivolane_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${MIVOLANE_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      $<$<BOOL:${MIVOLANE_WERROR}>:-Werror>)
  endif()
endfunction()

# Only the class's members leave the shared object, the library's own calls
# bind directly (no PLT hop), and it needs no C++ runtime.
function(mivolane_library_linkage target)
  if(MSVC OR WIN32)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fno-semantic-interposition)
  set(map ${PROJECT_SOURCE_DIR}/src/mivolane.map)
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${map} -Wl,-Bsymbolic-functions
    -Wl,--as-needed -Wl,--no-undefined -Wl,-z,relro -Wl,-z,now)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# Maps the build and source paths out of the debug information of what is
# installed (see MivolaneInstall.cmake).
set(MIVOLANE_PREFIX_MAPS "-ffile-prefix-map=${PROJECT_BINARY_DIR}=." "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
