# SPDX-License-Identifier: MIT
# cmake -DELF=<file> -DREADELF=readelf -DKIND=program|library
#       [-DFORTIFY=ON] [-DSEPARATE_CODE=ON] -P check_hardening.cmake
# The hardening of a shipped binary, as readelf shows it:
#   full RELRO: a GNU_RELRO segment and immediate binding (BIND_NOW, or NOW
#     in FLAGS_1), so the GOT is read-only once the loader is done;
#   no segment both writable and executable, a non-executable stack;
#   SEPARATE_CODE: no read-only data (.rodata, .eh_frame) in an executable
#     segment;
#   a program: position-independent (PIE), with stack protector calls
#     (__stack_chk_fail, or __stack_chk_fail_local on 32-bit targets) and,
#     with FORTIFY, glibc's checked functions (__snprintf_chk, ...).
include(${CMAKE_CURRENT_LIST_DIR}/elf_common.cmake)

readelf(dynamic -d)
if(NOT dynamic MATCHES "\\((FLAGS|BIND_NOW)\\)[^\n]*BIND_NOW" AND NOT dynamic MATCHES "\\(FLAGS_1\\)[^\n]* NOW")
  list(APPEND problems "lazy binding: neither BIND_NOW nor FLAGS_1 NOW")
endif()

readelf(segments -l)
expect("${segments}" "\n  GNU_RELRO " "no GNU_RELRO segment")
# Program headers in order, and the sections of each (same order).
string(REGEX MATCHALL "\n  [A-Z_]+ +0x[^\n]*" headers "${segments}")
string(REGEX MATCHALL "\n   [0-9]+ [^\n]*" mapping "${segments}")
list(LENGTH headers count)
list(LENGTH mapping mapped)
if(count EQUAL 0 OR NOT count EQUAL mapped)
  message(FATAL_ERROR "cannot read the program headers of ${ELF}:\n${segments}")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET headers ${i} header)
  list(GET mapping ${i} sections)
  string(STRIP "${sections}" sections)
  if(NOT header MATCHES " ([R ][W ][E ]) 0x[0-9a-f]+$")
    message(FATAL_ERROR "no flags in program header '${header}'")
  endif()
  set(flags "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^\n  ([A-Z_]+) .*" "\\1" type "${header}")
  if(flags MATCHES "W" AND flags MATCHES "E")
    list(APPEND problems "segment ${i} (${type}) is writable and executable")
  endif()
  if(type STREQUAL "GNU_STACK" AND flags MATCHES "E")
    list(APPEND problems "executable stack")
  endif()
  if(SEPARATE_CODE AND type STREQUAL "LOAD" AND flags MATCHES "E" AND sections MATCHES " \\.(rodata|eh_frame)( |$)")
    list(APPEND problems "read-only data in executable segment ${i}: ${sections}")
  endif()
endforeach()

if(KIND STREQUAL "program")
  expect("${dynamic}" "\\(FLAGS_1\\)[^\n]* PIE" "not a position-independent executable (FLAGS_1 PIE)")
  readelf(symbols -s)
  expect("${symbols}" " __stack_chk_fail(_local)?(@| |\n)" "no stack protector (__stack_chk_fail)")
  if(FORTIFY)
    expect("${symbols}" " __(s?n?printf|fprintf|vsnprintf|memcpy|memmove|strcpy)_chk(@| |\n)"
           "not fortified: none of glibc's __*_chk functions")
  endif()
endif()

set(summary "full RELRO, no writable code, non-executable stack")
if(SEPARATE_CODE)
  string(APPEND summary ", read-only data not executable")
endif()
if(KIND STREQUAL "program")
  string(APPEND summary ", PIE, stack protector")
  if(FORTIFY)
    string(APPEND summary ", fortified")
  endif()
endif()
report_problems("${summary}")
