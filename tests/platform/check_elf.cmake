# SPDX-License-Identifier: MIT
# cmake -DLIB=libbesself.so -DREADELF=readelf -DCLASS=ELF32 -DDATA=big
#       -DMACHINE=PowerPC -DFLOAT=hard|native -P check_elf.cmake
set(ELF ${LIB})
include(${CMAKE_CURRENT_LIST_DIR}/elf_common.cmake)

readelf(header -h)
expect("${header}" "Class: +${CLASS}\n" "not ${CLASS}")
expect("${header}" "Data: +[^\n]*${DATA} endian\n" "not ${DATA} endian")
expect("${header}" "Machine: +[^\n]*${MACHINE}" "machine is not ${MACHINE}")
expect("${header}" "Type: +DYN " "not a shared object")

# Position independence: the loader never has to write into the code.
readelf(dynamic -d)
if(dynamic MATCHES "\\(TEXTREL\\)" OR dynamic MATCHES "\\(FLAGS\\)[^\n]*TEXTREL")
  list(APPEND problems "text relocations (TEXTREL)")
endif()
expect("${dynamic}" "\\(SONAME\\) +Library soname: \\[libbesself\\.so\\.[0-9]+\\]" "no versioned soname")

if(FLOAT STREQUAL "hard")
  # The object attribute the compiler records for the floating-point ABI.
  readelf(attributes -A)
  expect("${attributes}" "Tag_GNU_Power_ABI_FP: +[Hh]ard float"
         "no hard-float attribute (Tag_GNU_Power_ABI_FP): ${attributes}")
  # Software floating point (libgcc's soft-fp routines) or IBM double-double
  # long double arithmetic (__gcc_q*) would show up as symbols, defined
  # (linked in from libgcc) or undefined.
  readelf(symbols -s)
  string(REGEX MATCHALL
    "[ \t](__(add|sub|mul|div)[sd]f3|__neg[sd]f2|__extendsfdf2|__truncdfsf2|__(eq|ne|lt|le|gt|ge|unord)[sd]f2|__fix(uns)?[sd]fsi|__float(un)?si[sd]f|__gcc_q[a-z0-9]+)[@ \t\n]"
    helpers "${symbols}")
  if(helpers)
    string(REGEX REPLACE "[@ \t\n]" "" helpers "${helpers}")
    list(REMOVE_DUPLICATES helpers)
    list(APPEND problems "software floating-point or long double helpers: ${helpers}")
  endif()
endif()

report_problems("${CLASS}, ${DATA} endian, ${MACHINE}, no text relocations, float ABI ${FLOAT}")
