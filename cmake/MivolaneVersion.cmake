# libMivolane's version is written once, in project(); the forms that other
# files need are derived here. A file that carries the version is a template
# configured with mivolane_configure_version(<template> <output>), which
# fills in @MIVOLANE_VERSION@ and the forms below:
#   MIVOLANE_VERSION         a.b.c.d
#   MIVOLANE_VERSION_COMMAS  a,b,c,d      (a resource script's FILEVERSION)
#   MIVOLANE_VERSION_TEXT    a, b, c, d   (its "FileVersion" string)
#   MIVOLANE_VERSION_MS/_LS  (a << 16 | b) and (c << 16 | d) in hexadecimal: the two
#                            32-bit halves of VS_FIXEDFILEINFO's file version
set(MIVOLANE_VERSION "${PROJECT_VERSION}")
set(_mivolane_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
list(LENGTH _mivolane_parts _mivolane_count)
if(NOT _mivolane_count EQUAL 4)
  message(FATAL_ERROR "project(VERSION) needs four parts for the Windows file version: ${PROJECT_VERSION}")
endif()
list(JOIN _mivolane_parts "," MIVOLANE_VERSION_COMMAS)
list(JOIN _mivolane_parts ", " MIVOLANE_VERSION_TEXT)
math(EXPR MIVOLANE_VERSION_MS "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR MIVOLANE_VERSION_LS "(${PROJECT_VERSION_PATCH} << 16) | ${PROJECT_VERSION_TWEAK}" OUTPUT_FORMAT HEXADECIMAL)

function(mivolane_configure_version template output)
  configure_file("${template}" "${output}" @ONLY)
endfunction()
