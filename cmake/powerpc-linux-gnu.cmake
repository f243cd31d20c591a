# SPDX-License-Identifier: MIT
# 32-bit big-endian PowerPC, hard float, with Debian's cross compiler
# (g++-powerpc-linux-gnu).  Programs built here run on the host through
# qemu-ppc with the sysroot that Debian's cross packages install.
#
# The compiler's defaults already are the ones we want (checked with
# `powerpc-linux-gnu-g++ -Q --help=target`): -mbig-endian, -mhard-float,
# 64-bit IEEE double in the FPU, generic 32-bit CPU (--with-cpu=default32),
# the same ABI as the Debian sysroot's libc.  -mhard-float is passed anyway so
# that a differently configured compiler fails loudly instead of silently
# producing soft-float calls.  The compiler predefines __FP_FAST_FMA: fmadd is
# part of the base PowerPC FPU, std::fma compiles to one instruction.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(BESSELF_PPC_TRIPLE powerpc-linux-gnu)
set(BESSELF_PPC_SYSROOT /usr/${BESSELF_PPC_TRIPLE} CACHE PATH "Target libraries for qemu-ppc -L")

set(CMAKE_C_COMPILER ${BESSELF_PPC_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BESSELF_PPC_TRIPLE}-g++)

set(CMAKE_C_FLAGS_INIT "-mhard-float")
set(CMAKE_CXX_FLAGS_INIT "-mhard-float")

# glibc 2.36's fegetround and fesetenv use mffsl, which qemu-ppc 7.2 rejects
# with SIGILL on every 32-bit processor it emulates; the emulated programs get
# mffs-based replacements preloaded (tests/platform/qemu_ppc_fenv.c, built
# into <build>/qemu by the test tree).  Real hardware needs none of this.
find_program(BESSELF_QEMU_PPC NAMES qemu-ppc qemu-ppc-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BESSELF_QEMU_PPC} -L ${BESSELF_PPC_SYSROOT}
    -E LD_PRELOAD=${CMAKE_BINARY_DIR}/qemu/libqemu_ppc_fenv.so)

# Headers and libraries of the target only; programs (readelf, the emulator)
# from the host.
set(CMAKE_FIND_ROOT_PATH ${BESSELF_PPC_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
