# SPDX-License-Identifier: MIT
# Hardening of the shipped binaries, as distributions build them.  Nothing
# here changes how floating-point code is generated: the options are link
# layout, a stack canary in the command-line program's functions that hold
# arrays, and glibc's checked variants of its string and stdio calls.
include(CheckLinkerFlag)

# Read-only data (.rodata, .eh_frame) in a segment of its own, not mapped
# executable.  The x86-64 linker does this by default; the PowerPC one
# (binutils 2.40) supports it but defaults to -z noseparate-code.
check_linker_flag(CXX "LINKER:-z,separate-code" BESSELF_LINKER_SEPARATE_CODE)

# besself_harden_library(target): full RELRO (relocations processed at load
# time, then the GOT made read-only) and separate code.
function(besself_harden_library target)
  target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
  if(BESSELF_LINKER_SEPARATE_CODE)
    target_link_options(${target} PRIVATE "LINKER:-z,separate-code")
  endif()
endfunction()

# 1 in the configurations whose programs are fortified, 0 in the others.
set(BESSELF_FORTIFIED "$<AND:$<NOT:$<BOOL:${BESSELF_SANITIZE}>>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>")

# besself_harden_program(target): the same, plus a position-independent
# executable, -fstack-protector-strong and _FORTIFY_SOURCE=2.  Fortification
# needs optimisation (glibc warns without it), so it is left out of Debug
# builds, and out of sanitizer builds, where the sanitizers intercept the
# same calls.
function(besself_harden_program target)
  besself_harden_library(${target})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fstack-protector-strong)
  target_compile_options(${target} PRIVATE "$<${BESSELF_FORTIFIED}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endfunction()
