# Reads the built Mivolane.dll with the LLVM object tools and checks its
# binary face: exactly the nineteen decorated exports of its module-definition
# file with ordinals 1 to 19, the same names the compiler gave the class's
# members in the library's object file, exactly the imports IMPORTS
# (dll:function entries), and no x87 arithmetic. Run with cmake -DDLL=...
# -DOBJECT=... -DDEF=... -DIMPORTS=... -DARCH=x86|x64 -DREADOBJ=... -DNM=...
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

# The export list as the module-definition file gives it: ordinal k is the
# k-th name. Clients bind to both.
file(STRINGS ${DEF} lines REGEX "^[ \t]+[?][^ \t]+[ \t]+@[0-9]+")
set(expected "")
set(want "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[ \t]+([^ \t]+)[ \t]+@([0-9]+)" _ "${line}")
  list(APPEND expected "${CMAKE_MATCH_1}")
  list(APPEND want "${CMAKE_MATCH_2} ${CMAKE_MATCH_1}")
endforeach()
list(LENGTH expected count)
if(NOT count EQUAL 19)
  fail("${DEF} lists ${count} exports, not the nineteen members")
endif()
set(ordinal 1)
foreach(name IN LISTS expected)
  list(APPEND numbered "${ordinal} ${name}")
  math(EXPR ordinal "${ordinal} + 1")
endforeach()
if(NOT numbered STREQUAL want)
  fail("${DEF}: the ordinals are not 1 to 19 in the order of the names")
endif()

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

# --- Imports: exactly IMPORTS (dll:function), nothing else.
run(text ${READOBJ} --coff-imports ${DLL})
string(REGEX MATCHALL "Name: [^\n]*|Symbol: [^ \n]*" lines "${text}")
set(imports "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Name: (.*)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
  elseif(line MATCHES "^Symbol: (.*)$")
    list(APPEND imports "${dll}:${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT imports)
string(REPLACE "," ";" allowed "${IMPORTS}")
list(SORT allowed)
if(NOT imports STREQUAL allowed)
  fail("imports are '${imports}', not '${allowed}'")
endif()
if(imports)
  message(STATUS "imports: ${imports}")
else()
  message(STATUS "imports: none")
endif()

# --- SSE2 arithmetic. The 32-bit Microsoft ABI returns a double in st(0), so
# there the only x87 instructions allowed are 64-bit loads and stores (fldl,
# fstpl) at calls and returns, which move a binary64 value without rounding
# it, and the start-up's control-word access (fnstcw, fldcw, fnclex): no
# arithmetic. The x64 ABI keeps doubles in SSE registers and its start-up
# leaves the x87 alone: no x87 instruction at all.
run(text ${OBJDUMP} -d --no-show-raw-insn ${DLL})
string(REGEX MATCHALL "\n[ \t]*[0-9a-f]+:[ \t]+f[a-z0-9]*[^\n]*" x87 "${text}")
set(moves 0)
foreach(line IN LISTS x87)
  string(REGEX MATCH ":[ \t]+([a-z0-9]+)" _ "${line}")
  set(op ${CMAKE_MATCH_1})
  if(ARCH STREQUAL "x64")
    string(STRIP "${line}" line)
    fail("x87 instruction in the x64 DLL: ${line}")
  elseif(op STREQUAL "fldl" OR op STREQUAL "fstpl")
    math(EXPR moves "${moves} + 1")
  elseif(op MATCHES "^(fnstcw|fldcw|fnclex)$")
    list(APPEND control ${op})
  else()
    string(STRIP "${line}" line)
    fail("x87 instruction in the DLL: ${line}")
  endif()
endforeach()
if(ARCH STREQUAL "x64")
  message(STATUS "x87: not used")
else()
  message(STATUS "x87: ${moves} binary64 loads/stores at calls and returns, start-up ${control}, no arithmetic")
endif()

if(failures)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
