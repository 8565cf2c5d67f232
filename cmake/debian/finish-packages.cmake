# CPack post-build step: completes each Debian package the way Debian's own
# tools would, which CPackDeb does not do by itself. For every .deb and .ddeb:
#   - usr/share/doc/<package>/copyright (machine-readable, cmake/debian/copyright)
#     and changelog.Debian.gz; a -dbgsym package links its doc directory to
#     that of its package;
#   - usr/share/lintian/overrides/<package>: cmake/debian/all.lintian-overrides,
#     then cmake/debian/<package>.lintian-overrides where that file exists;
#   - manual pages compressed with gzip -9n;
#   - a package that ships a shared object runs ldconfig through the dpkg
#     trigger alone: CPackDeb's maintainer scripts that only call ldconfig go;
#   - md5sums and Installed-Size rewritten (CPackDeb lists the .ddeb files by
#     absolute build path).
# It keys on the package name, so a new component's package gets the same
# treatment without a change here.
cmake_minimum_required(VERSION 3.21)

set(_src "${CPACK_MIVOLANE_SOURCE_DIR}")
set(_work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/finish")

function(_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "finish-packages: ${ARGN} failed (${rc}):\n${out}${err}")
  endif()
  set(_out "${out}" PARENT_SCOPE)
endfunction()

# The changelog entries are dated as this release in CHANGELOG.md.
_run(env LC_ALL=C date -u -d "${CPACK_MIVOLANE_RELEASE_DATE}" "+%a, %d %b %Y 00:00:00 +0000")
string(STRIP "${_out}" _date)
file(MAKE_DIRECTORY "${_work}")

# The packages as built, before CPack moves them to the package directory.
set(_packages ${CPACK_PACKAGE_FILES})
foreach(_deb IN LISTS _packages)
  _run(dpkg-deb -f "${_deb}" Package)
  string(STRIP "${_out}" _name)
  set(_root "${_work}/${_name}")
  file(REMOVE_RECURSE "${_root}")
  _run(dpkg-deb -R "${_deb}" "${_root}")

  if(_name MATCHES "^(.+)-dbgsym$")
    # A debug package holds debug files only; its documentation is that of
    # the package it belongs to, as debhelper links it.
    file(MAKE_DIRECTORY "${_root}/usr/share/doc")
    file(CREATE_LINK "${CMAKE_MATCH_1}" "${_root}/usr/share/doc/${_name}" SYMBOLIC)
  else()
    set(_doc "${_root}/usr/share/doc/${_name}")
    file(MAKE_DIRECTORY "${_doc}")
    file(COPY_FILE "${_src}/cmake/debian/copyright" "${_doc}/copyright")
    # Each package at its own version: a companion library or module has one
    # of its own (the upstream part is the version before the Debian revision).
    _run(dpkg-deb -f "${_deb}" Version)
    string(STRIP "${_out}" _version)
    string(REGEX REPLACE "-[^-]+$" "" _upstream "${_version}")
    file(WRITE "${_doc}/changelog.Debian"
      "mivolane (${_version}) unstable; urgency=medium\n\n"
      "  * Upstream release ${_upstream}, packaged with CPack.\n\n"
      " -- ${CPACK_PACKAGE_CONTACT}  ${_date}\n")
    _run(gzip -9n "${_doc}/changelog.Debian")
    # Overrides for every package, then the package's own.
    file(READ "${_src}/cmake/debian/all.lintian-overrides" _overrides)
    if(EXISTS "${_src}/cmake/debian/${_name}.lintian-overrides")
      file(READ "${_src}/cmake/debian/${_name}.lintian-overrides" _own)
      string(APPEND _overrides "${_own}")
    endif()
    file(WRITE "${_root}/usr/share/lintian/overrides/${_name}" "${_overrides}")
  endif()

  file(GLOB_RECURSE _pages "${_root}/usr/share/man/*")
  list(FILTER _pages EXCLUDE REGEX "\\.gz$")
  foreach(_page IN LISTS _pages)
    _run(gzip -9n "${_page}")
  endforeach()

  file(GLOB_RECURSE _shared "${_root}/usr/lib/*.so.*")
  if(_shared)
    foreach(_script postinst postrm)
      set(_file "${_root}/DEBIAN/${_script}")
      if(EXISTS "${_file}")
        file(READ "${_file}" _text)
        string(REGEX REPLACE "#!/bin/sh|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]" "" _rest "${_text}")
        if(_rest STREQUAL "")
          file(REMOVE "${_file}")
        endif()
      endif()
    endforeach()
    file(WRITE "${_root}/DEBIAN/triggers" "activate-noawait ldconfig\n")
  endif()

  # md5sums of the regular files; Installed-Size in KiB, each file rounded
  # up, as dpkg-gencontrol counts it.
  file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_root}" "${_root}/*")
  list(FILTER _files EXCLUDE REGEX "^DEBIAN/")
  list(SORT _files)
  set(_sums "")
  set(_kib 0)
  foreach(_f IN LISTS _files)
    if(IS_SYMLINK "${_root}/${_f}")
      math(EXPR _kib "${_kib} + 1")
    else()
      file(MD5 "${_root}/${_f}" _md5)
      string(APPEND _sums "${_md5}  ${_f}\n")
      file(SIZE "${_root}/${_f}" _size)
      math(EXPR _kib "${_kib} + (${_size} + 1023) / 1024")
    endif()
  endforeach()
  file(WRITE "${_root}/DEBIAN/md5sums" "${_sums}")
  file(READ "${_root}/DEBIAN/control" _control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${_kib}" _control "${_control}")
  file(WRITE "${_root}/DEBIAN/control" "${_control}")

  file(REMOVE "${_deb}")
  _run(dpkg-deb --root-owner-group -Zxz -b "${_root}" "${_deb}")
  message(STATUS "finish-packages: ${_name}: copyright, changelog.Debian.gz, md5sums")
endforeach()
