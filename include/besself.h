/* besself: correctly rounded single-precision Bessel functions of integer
   order.  jnf(n, x) = J_n(x), ynf(n, x) = Y_n(x).  The declarations match
   those of the C library's <math.h>, so both headers may be included. */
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

float jnf(int n, float x) BESSELF_NOEXCEPT;
float ynf(int n, float x) BESSELF_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* BESSELF_H */
