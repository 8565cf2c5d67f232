# Mivolane.dll: exports through src/win32/Mivolane.def alone (a dllexport on
# the class would override its ordinals), carries the version record, and has
# MivolaneStartup (src/win32/startup.cpp), which calls MivolaneEntry, as its
# entry point.
#
# MIVOLANE_WIN32_NO_CRT is set by the cross toolchain file: there the DLL
# links no runtime library at all. Its only imports are sin and cos from the
# system's msvcrt.dll, through an import library built from a .def file of
# our own, and src/win32/crt.cpp defines what the compiler expects a runtime
# to provide. A native Microsoft build links its usual C runtime instead.

find_program(MIVOLANE_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)

# Makes the import library <name>.lib from the module-definition file `def`,
# with llvm-dlltool, else with Microsoft's lib; link it through the
# interface target <name>.
function(mivolane_import_library name def)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.lib)
  if(MIVOLANE_DLLTOOL)
    # -k: stdcall names are imported without their @n suffix.
    set(cmd ${MIVOLANE_DLLTOOL} -m i386 -k -d ${def} -l ${out})
  else()
    set(cmd ${CMAKE_AR} /nologo /machine:x86 /def:${def} /out:${out})
  endif()
  add_custom_command(OUTPUT ${out} COMMAND ${cmd} DEPENDS ${def}
    COMMENT "Import library ${name}.lib")
  add_custom_target(${name}-imports DEPENDS ${out})
  add_library(${name} INTERFACE)
  add_dependencies(${name} ${name}-imports)
  target_link_libraries(${name} INTERFACE ${out})
endfunction()

function(mivolane_windows_dll target)
  set(dir ${PROJECT_SOURCE_DIR}/src/win32)
  target_sources(${target} PRIVATE ${dir}/Mivolane.def ${dir}/Mivolane.rc ${dir}/startup.cpp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/Mivolane.def)
  target_link_options(${target} PRIVATE LINKER:/ENTRY:MivolaneStartup)
  if(MIVOLANE_WIN32_NO_CRT)
    target_sources(${target} PRIVATE ${dir}/crt.cpp)
    # Only Rotate's platform variant calls the runtime (sin and cos).
    if(MIVOLANE_PLATFORM_SINCOS)
      mivolane_import_library(mivolane-msvcrt ${dir}/msvcrt.def)
      target_link_libraries(${target} PRIVATE mivolane-msvcrt)
    endif()
    # /Brepro: a time stamp derived from the contents, so builds reproduce.
    target_link_options(${target} PRIVATE LINKER:/NODEFAULTLIB LINKER:/Brepro)
  endif()
endfunction()
