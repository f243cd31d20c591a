// SPDX-License-Identifier: MIT
/* besself: correctly rounded single-precision Bessel functions of integer
   order.  jnf(n, x) = J_n(x), ynf(n, x) = Y_n(x).

   The library defines jnf and ynf with the C library's signatures, and the
   same functions under names no other library uses, besself_jnf and
   besself_ynf.  This header maps jnf and ynf onto the latter, so that a
   program including it calls this library's functions

   - whatever the order of -lm and -lbesself on the link line (the
     platform's libm defines jnf and ynf too, and a shared libm listed first
     would otherwise provide them), and
   - even with constant arguments: GCC knows jnf and ynf as built-in
     functions and evaluates jnf(3, 2.5f) at compile time, correctly rounded
     to nearest whatever the rounding mode in effect when the program runs,
     at every optimisation level; it also takes the built-ins to read no
     program variable, and may drop a store to _mervo_version made just
     before a call.  besself_jnf is no built-in.

   Define BESSELF_NO_RENAME before including this header to keep the plain
   names (the header then declares jnf and ynf, compatible with <math.h>).
   Such a program, like one that declares jnf itself, should be compiled
   with -fno-builtin (or -frounding-math) and linked with -lbesself before
   -lm.

   The header may be included before or after the platform's <math.h>, in
   C and in C++. */
#ifndef BESSELF_H
#define BESSELF_H

/* The library's version; the shared library's soname carries the major. */
#define BESSELF_VERSION_MAJOR 1
#define BESSELF_VERSION_MINOR 1
#define BESSELF_VERSION_PATCH 0
#define BESSELF_VERSION_STRING "1.1.0"

#ifdef __cplusplus
#define BESSELF_NOEXCEPT noexcept(true)
extern "C" {
#else
#define BESSELF_NOEXCEPT
#endif

float besself_jnf(int n, float x) BESSELF_NOEXCEPT;
float besself_ynf(int n, float x) BESSELF_NOEXCEPT;

#ifndef BESSELF_NO_RENAME
/* Object-like, so that function pointers (&jnf) and a later <math.h>
   (whose declarations then redeclare besself_jnf compatibly) follow too. */
#define jnf besself_jnf
#define ynf besself_ynf
#else
float jnf(int n, float x) BESSELF_NOEXCEPT;
float ynf(int n, float x) BESSELF_NOEXCEPT;
#endif

#ifdef __cplusplus
}
#endif

#endif /* BESSELF_H */
