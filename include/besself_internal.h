// SPDX-License-Identifier: MIT
/* Library-internal interface: the computational kernels and the central
   error reporter.  Not installed. */
#ifndef BESSELF_INTERNAL_H
#define BESSELF_INTERNAL_H

#ifdef __cplusplus
extern "C" {
#define BESSELF_INTERNAL_NOEXCEPT noexcept(true)
#else
#define BESSELF_INTERNAL_NOEXCEPT
#endif

/* J_n(x) and Y_n(x) correctly rounded in the current rounding mode, with IEEE
   754 special values and flags; they never touch errno. */
float __ieee754_jnf(int n, float x) BESSELF_INTERNAL_NOEXCEPT;
float __ieee754_ynf(int n, float x) BESSELF_INTERNAL_NOEXCEPT;

/* The error reporter: n and x of the exceptional call, exactly as doubles,
   and the error type code (112, 113, 138, 139).  Decides the result and
   signals (errno, flags, matherr) by the error-handling mode: the one the
   calling wrapper read (handed over for this one call, with the kernel's
   value, which 138 and 139 then return), or for a direct call one read of
   _mervo_version.

   Every double n has a defined result.  Code 112's limit is -inf, or +inf
   when n truncated towards zero is odd and n is negative (doubles of
   magnitude 2^53 and more, the infinities and NaN count as even).  Codes
   138 and 139 outside the SVID modes evaluate the kernel only for an
   integral n in [-2^31, 2^31) (x rounded to binary32 in the current mode)
   and return a quiet NaN, signalling nothing, for any other n.  matherr
   receives n unchanged.  No conversion of n overflows or raises a flag. */
double __kernel_standard(double n, double x, int code) BESSELF_INTERNAL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* BESSELF_INTERNAL_H */
