# Mivolane.dll: exports through src/windows/<arch>/Mivolane.def alone (a
# dllexport on the class would override its ordinals), carries the version
# record made from src/windows/version.rc.in, and has MivolaneStartup
# (src/windows/startup.cpp), which calls MivolaneEntry, as its entry point.
#
# MIVOLANE_FREESTANDING is set by the cross toolchain files
# (cmake/toolchains/*-windows-msvc-clang.cmake): there the DLL links no
# runtime library at all. Its only imports are those of MIVOLANE_DLL_IMPORTS,
# through import libraries the build makes, and src/windows/crt.cpp defines
# what the compiler expects a runtime to provide. A native Microsoft build
# links its usual C runtime instead.

# Everything the freestanding DLL imports, as dll:function, and all that the
# DLL file check (tests/windows/check_dll.cmake) accepts: nothing, since
# Rotate has the library's own sine and cosine; built on the platform's
# instead (MIVOLANE_PLATFORM_SINCOS), sin and cos from the system's C runtime.
if(MIVOLANE_PLATFORM_SINCOS)
  set(MIVOLANE_DLL_IMPORTS msvcrt.dll:cos msvcrt.dll:sin)
else()
  set(MIVOLANE_DLL_IMPORTS "")
endif()

# x86 or x64: picks the module-definition file and the import-library machine.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(MIVOLANE_WINDOWS_ARCH x64)
else()
  set(MIVOLANE_WINDOWS_ARCH x86)
endif()
set(MIVOLANE_WINDOWS_DEF ${PROJECT_SOURCE_DIR}/src/windows/${MIVOLANE_WINDOWS_ARCH}/Mivolane.def)

find_program(MIVOLANE_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)

# Makes the import library <name>.lib from the module-definition file `def`,
# with llvm-dlltool, else with Microsoft's lib; link it through the
# interface target <name>. On x64 there is no stdcall decoration, so the
# names are used without their @n suffix.
function(mivolane_import_library name def)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.lib)
  if(MIVOLANE_WINDOWS_ARCH STREQUAL "x64")
    file(READ ${def} text)
    string(REGEX REPLACE "@[0-9]+" "" text "${text}")
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(WRITE ${def}.in "${text}")
    configure_file(${def}.in ${def} COPYONLY)
    set(machine i386:x86-64)
  else()
    set(machine i386)
  endif()
  if(MIVOLANE_DLLTOOL)
    # -k: stdcall names are imported without their @n suffix.
    set(cmd ${MIVOLANE_DLLTOOL} -m ${machine} -k -d ${def} -l ${out})
  else()
    set(cmd ${CMAKE_AR} /nologo /machine:${MIVOLANE_WINDOWS_ARCH} /def:${def} /out:${out})
  endif()
  add_custom_command(OUTPUT ${out} COMMAND ${cmd} DEPENDS ${def}
    COMMENT "Import library ${name}.lib")
  add_custom_target(${name}-imports DEPENDS ${out})
  add_library(${name} INTERFACE)
  add_dependencies(${name} ${name}-imports)
  target_link_libraries(${name} INTERFACE ${out})
endfunction()

# The version record of <name>.dll, from the library's one version
# (project() for Mivolane, MIVOLANE_C_VERSION for MivolaneC), padded to four
# numbers: FILEVERSION 2,0,0,1 and the text "2, 0, 0, 1".
function(mivolane_version_fields version numbers_var text_var)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts n)
  while(n LESS 4)
    list(APPEND parts 0)
    math(EXPR n "${n} + 1")
  endwhile()
  string(JOIN "," numbers ${parts})
  string(JOIN ", " text ${parts})
  set(${numbers_var} ${numbers} PARENT_SCOPE)
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

function(mivolane_version_record target name version)
  mivolane_version_fields(${version} numbers text)
  set(rc ${PROJECT_BINARY_DIR}/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# What every freestanding DLL of the project links instead of a runtime:
# the entry point `entry`, the compiler's runtime symbols (crt.cpp), no
# default libraries, and a time stamp derived from the contents (/Brepro) so
# that builds reproduce.
function(mivolane_windows_runtime target entry)
  target_link_options(${target} PRIVATE LINKER:/ENTRY:${entry})
  if(MIVOLANE_FREESTANDING)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/windows/crt.cpp)
    target_link_options(${target} PRIVATE LINKER:/NODEFAULTLIB LINKER:/Brepro)
  endif()
endfunction()

function(mivolane_windows_dll target)
  set(dir ${PROJECT_SOURCE_DIR}/src/windows)
  target_sources(${target} PRIVATE ${MIVOLANE_WINDOWS_DEF} ${dir}/startup.cpp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MIVOLANE_WINDOWS_DEF})
  mivolane_version_record(${target} Mivolane ${PROJECT_VERSION})
  mivolane_windows_runtime(${target} MivolaneStartup)
  if(MIVOLANE_FREESTANDING)
    # One module-definition file, and from it one import library, per DLL.
    set(dlls ${MIVOLANE_DLL_IMPORTS})
    list(TRANSFORM dlls REPLACE ":.*" "")
    list(REMOVE_DUPLICATES dlls)
    foreach(dll IN LISTS dlls)
      set(text "; Generated from MIVOLANE_DLL_IMPORTS (cmake/MivolaneWindows.cmake).\nLIBRARY ${dll}\nEXPORTS\n")
      foreach(entry IN LISTS MIVOLANE_DLL_IMPORTS)
        if(entry MATCHES "^${dll}:(.*)$")
          string(APPEND text "    ${CMAKE_MATCH_1}\n")
        endif()
      endforeach()
      string(REGEX REPLACE "\\.dll$" "" stem ${dll})
      set(def ${CMAKE_CURRENT_BINARY_DIR}/imports-${stem}.def)
      file(WRITE ${def}.in "${text}")
      configure_file(${def}.in ${def} COPYONLY)
      mivolane_import_library(mivolane-${stem} ${def})
      target_link_libraries(${target} PRIVATE mivolane-${stem})
    endforeach()
  endif()
endfunction()

# MivolaneC.dll: exports its C functions through their dllexport marking
# (undecorated C names, no ordinals promised), imports Mivolane.dll's members
# and nothing else, and chooses its batch kernel in its entry point.
function(mivolane_windows_c_dll target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/windows/c/startup.cpp)
  mivolane_version_record(${target} MivolaneC ${MIVOLANE_C_VERSION})
  mivolane_windows_runtime(${target} MivolaneCStartup)
endfunction()
