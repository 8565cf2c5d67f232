# Mivolane.dll: exports through src/windows/<arch>/Mivolane.def alone (a
# dllexport on the class would override its ordinals), carries the version
# record src/windows/Mivolane.rc, and has MivolaneStartup
# (src/windows/startup.cpp), which calls MivolaneEntry, as its entry point.
#
# MIVOLANE_FREESTANDING is set by the cross toolchain files
# (cmake/toolchains/*-windows-msvc-clang.cmake): there the DLL links no
# runtime library at all. Its only imports are those of MIVOLANE_DLL_IMPORTS,
# through an import library the build makes, and src/windows/crt.cpp defines
# what the compiler expects a runtime to provide. A native Microsoft build
# links its usual C runtime instead.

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

function(mivolane_windows_dll target)
  set(dir ${PROJECT_SOURCE_DIR}/src/windows)
  target_sources(${target} PRIVATE ${MIVOLANE_WINDOWS_DEF} ${dir}/Mivolane.rc ${dir}/startup.cpp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MIVOLANE_WINDOWS_DEF})
  target_link_options(${target} PRIVATE LINKER:/ENTRY:MivolaneStartup)
  if(MIVOLANE_FREESTANDING)
    target_sources(${target} PRIVATE ${dir}/crt.cpp)
    mivolane_import_library(mivolane-msvcrt ${dir}/msvcrt.def)
    target_link_libraries(${target} PRIVATE mivolane-msvcrt)
    # /Brepro: a time stamp derived from the contents, so builds reproduce.
    target_link_options(${target} PRIVATE LINKER:/NODEFAULTLIB LINKER:/Brepro)
  endif()
endfunction()
