// SPDX-License-Identifier: MIT
/* Floating-point environment functions for programs run under qemu-ppc.

   glibc 2.36 for 32-bit PowerPC reads the FPSCR in fegetround, fesetenv,
   fegetmode and fesetmode with mffsl, a Power ISA 3.0 instruction that older
   processors execute as mffs.  qemu-ppc 7.2 emulates only 32-bit processors
   older than ISA 3.0 and raises SIGILL on it instead, so a test that calls
   one of them out of line (GCC inlines fegetround at -O2, not fesetenv) dies
   under emulation.  The library itself reads and writes the FPSCR with mffs
   and mtfsf (src/fp/fenv.h) and needs none of this.  These definitions do the
   same job with mffs and mtfsf, and are preloaded into the programs that
   CTest runs through the emulator (see cmake/powerpc-linux-gnu.cmake).
   Nothing here is linked into the library.

   Simplification: exception traps are never enabled by this project, so
   fesetenv and fesetmode do not ask the kernel (prctl PR_SET_FPEXC) to switch
   the processor's floating-point exception mode. */
#define _GNU_SOURCE 1 /* femode_t, FE_DFL_MODE */
#include <fenv.h>
#include <string.h>

static unsigned int read_fpscr(void) {
  double image;
  __asm__ __volatile__("mffs %0" : "=f"(image));
  unsigned long long bits;
  memcpy(&bits, &image, sizeof bits);
  return (unsigned int)bits; /* the FPSCR is the low word */
}

static void write_fpscr(unsigned int fpscr) {
  unsigned long long bits = fpscr;
  double image;
  memcpy(&image, &bits, sizeof image);
  /* All eight fields; FEX and VX are summaries the processor recomputes. */
  __asm__ __volatile__("mtfsf 0xff,%0" : : "f"(image) : "memory");
}

static unsigned int image_of(const double *p) {
  unsigned long long bits;
  memcpy(&bits, p, sizeof bits);
  return (unsigned int)bits;
}

/* FPSCR bits 29-31 (IBM numbering): NI and RN, the rounding control. */
enum { kModeBits = 0x7u, kRoundBits = 0x3u, kEnableBits = 0xF8u };

int fegetround(void) { return (int)(read_fpscr() & kRoundBits); }

int fesetenv(const fenv_t *envp) {
  write_fpscr(envp == FE_DFL_ENV ? 0u : image_of(envp));
  return 0;
}

int fegetmode(femode_t *modep) {
  unsigned long long bits = read_fpscr() & (kModeBits | kEnableBits);
  memcpy(modep, &bits, sizeof bits);
  return 0;
}

int fesetmode(const femode_t *modep) {
  const unsigned int mode = modep == FE_DFL_MODE ? 0u : image_of(modep) & (kModeBits | kEnableBits);
  write_fpscr((read_fpscr() & ~(kModeBits | kEnableBits)) | mode);
  return 0;
}
