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
   signals (errno, flags, matherr) by the error-handling mode. */
double __kernel_standard(double n, double x, int code) BESSELF_INTERNAL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* BESSELF_INTERNAL_H */
