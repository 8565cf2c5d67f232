# Reads the built Mivolane.dll with the LLVM object tools and checks its
# binary face: exactly the nineteen decorated exports with ordinals 1 to 19,
# the same names the compiler gave the class's members in the library's
# object file, no imports (sin and cos from msvcrt.dll only where Rotate is
# built on them), and no x87
# arithmetic. Run with cmake -DDLL=... -DOBJECT=... -DREADOBJ=... -DNM=...
# -DOBJDUMP=... -P check_dll.cmake.

set(failures 0)
macro(fail)
  string(JOIN "" text ${ARGN})
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Ordinal k is the k-th name of this list: clients bind to both.
set(expected
  "??0CTransMatrix3@@QAE@ABV0@@Z"
  "??0CTransMatrix3@@QAE@NNNNNNNNN@Z"
  "??0CTransMatrix3@@QAE@QAY02N@Z"
  "??0CTransMatrix3@@QAE@XZ"
  "??4CTransMatrix3@@QAEAAV0@ABV0@@Z"
  "?Affine@CTransMatrix3@@QAEXNNNNNN@Z"
  "?Determinant@CTransMatrix3@@QAENXZ"
  "?Identity@CTransMatrix3@@QAEXXZ"
  "?Invert@CTransMatrix3@@QAEXXZ"
  "?IsDiagnoal@CTransMatrix3@@QAEHXZ"
  "?IsIdentity@CTransMatrix3@@QAEHXZ"
  "?IsSample@CTransMatrix3@@QAEHXZ"
  "?Mult@CTransMatrix3@@QAEXABV1@@Z"
  "?Rotate@CTransMatrix3@@QAEXN@Z"
  "?Scale@CTransMatrix3@@QAEXNN@Z"
  "?TransformPoint@CTransMatrix3@@QBEXNNPAN0@Z"
  "?Translate@CTransMatrix3@@QAEXNN@Z"
  "?XShear@CTransMatrix3@@QAEXN@Z"
  "?YShear@CTransMatrix3@@QAEXN@Z")

# --- Export table, as written in the file.
run(text ${READOBJ} --coff-exports ${DLL})
string(REGEX MATCHALL "Ordinal: [0-9]+\n *Name: [^\n]*\n *RVA: 0x[0-9A-Fa-f]+" entries "${text}")
set(found "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "Ordinal: ([0-9]+)\n *Name: ([^\n]*)\n *RVA: 0x([0-9A-Fa-f]+)" _ "${entry}")
  set(ordinal ${CMAKE_MATCH_1})
  set(name "${CMAKE_MATCH_2}")
  set(rva ${CMAKE_MATCH_3})
  list(APPEND found "${ordinal} ${name}")
endforeach()
set(want "")
set(ordinal 1)
foreach(name IN LISTS expected)
  list(APPEND want "${ordinal} ${name}")
  math(EXPR ordinal "${ordinal} + 1")
endforeach()
if(NOT found STREQUAL want)
  string(REPLACE ";" "\n  " f "${found}")
  string(REPLACE ";" "\n  " w "${want}")
  fail("export table differs\nfound:\n  ${f}\nwant:\n  ${w}")
endif()
list(LENGTH found count)
message(STATUS "exports: ${count} names with ordinals")
# Numbered from 1, as Microsoft's linker does: no empty slot before ordinal 1.
run(text ${OBJDUMP} -p ${DLL})
string(REGEX MATCH "Ordinal base: ([0-9]+)" _ "${text}")
if(NOT CMAKE_MATCH_1 STREQUAL "1")
  fail("export table ordinal base is '${CMAKE_MATCH_1}', not 1 (lld-link before 16 writes 0: install lld-16)")
endif()

# --- The names are the compiler's: the public members that the library's
# object file defines for CTransMatrix3 are exactly the expected list.
list(FILTER OBJECT INCLUDE REGEX "\\.(obj|o)$")
run(text ${NM} --defined-only --extern-only ${OBJECT})
string(REGEX MATCHALL "\\?[^ \n]*CTransMatrix3@@[^ \n]*" members "${text}")
list(SORT members)
set(sorted ${expected})
list(SORT sorted)
if(NOT members STREQUAL sorted)
  string(REPLACE ";" "\n  " m "${members}")
  fail("the object file's member names differ from the export list:\n  ${m}")
endif()

# --- Imports: none at all; with the platform's sine and cosine
# (-DPLATFORM_SINCOS=ON), sin and cos of the system's C runtime, nothing else.
run(text ${READOBJ} --coff-imports ${DLL})
string(REGEX MATCHALL "Name: [^\n]*|Symbol: [^ \n]*" imports "${text}")
if(PLATFORM_SINCOS)
  if(NOT imports STREQUAL "Name: msvcrt.dll;Symbol: cos;Symbol: sin")
    fail("imports are not just msvcrt.dll's sin and cos: ${imports}")
  endif()
elseif(NOT imports STREQUAL "")
  fail("the DLL imports something: ${imports}")
endif()
message(STATUS "imports: ${imports}")

# --- SSE2 arithmetic. The Microsoft ABI returns a double in st(0), so the
# only x87 instructions allowed are 64-bit loads and stores (fldl, fstpl) at
# calls and returns, which move a binary64 value without rounding it, and the
# start-up's control-word access (fnstcw, fldcw, fnclex): no arithmetic.
run(text ${OBJDUMP} -d --no-show-raw-insn ${DLL})
string(REGEX MATCHALL "\n[ \t]*[0-9a-f]+:[ \t]+f[a-z0-9]*[^\n]*" x87 "${text}")
set(moves 0)
foreach(line IN LISTS x87)
  string(REGEX MATCH ":[ \t]+([a-z0-9]+)" _ "${line}")
  set(op ${CMAKE_MATCH_1})
  if(op STREQUAL "fldl" OR op STREQUAL "fstpl")
    math(EXPR moves "${moves} + 1")
  elseif(op MATCHES "^(fnstcw|fldcw|fnclex)$")
    list(APPEND control ${op})
  else()
    string(STRIP "${line}" line)
    fail("x87 instruction in the DLL: ${line}")
  endif()
endforeach()
message(STATUS "x87: ${moves} binary64 loads/stores at calls and returns, start-up ${control}, no arithmetic")

if(failures)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
