// SPDX-License-Identifier: MIT
// The library's own elementary functions, so that results do not depend on
// the platform's libm.  All assume round-to-nearest (the kernels' internal
// mode), use no FMA except inside the exact two_prod, and give the same bits
// on every platform.  Bounds are relative unless stated; u = 2^-53.  Each
// implementation carries the error budget behind its bound, and
// tests/elementary checks every bound against MPFR.
//
// Call them unqualified from inside besself::detail (or qualified): a
// using-directive next to <cmath> makes exp(double) ambiguous with ::exp.
#pragma once

#include "fp/dd.h"

namespace besself::detail {

// Argument reduction by pi/2: x = k pi/2 + r with |r| <= pi/4 (1 + 2^-20);
// returns k mod 4 (in 0..3).  r is a double-double with relative error
// <= 2^-100 for every finite binary64 x with |x| < 2^130 (in fact for every
// finite x): |x| <= pi/4 gives r = x exactly; Cody-Waite for |x| < 2^20
// when |r| >= 2^-30, else Payne-Hanek with 256 bits of 2/pi, which is
// accurate to 2^-201 absolute in units of pi/2.  Relative accuracy needs
// |r| >= 2^-98: no binary64 x with pi/4 < |x| < 2^130 comes closer than
// 2^-60.49 to a multiple of pi/2 (2^-60.89 over all finite x; continued
// fractions in tools/elementary/pio2_worst_cases.cpp); for binary32 x the
// closest is 0x1.f37c8ap+95 at 2^-29.2.
int rem_pio2(double x, dd& r) noexcept;
// The same for a double-double x = hi + lo (phases of the large-order
// expansions), |hi| < 2^130 (any finite hi works): k mod 4 and r with
// |error| <= 2^-100 |r| + 2^-160.  The absolute term matters only when
// hi + lo is within 2^-60 of a multiple of pi/2.
int rem_pio2(dd x, dd& r) noexcept;

// sin and cos of a reduced argument |r| <= 0.8.
// double: relative error of each <= 1.63u (2^-52.29); in particular the
// absolute error is <= 2^-52 |result|.  dd: relative error <= 2^-100.
void sincos_reduced(double r, double& s, double& c) noexcept;
void sincos_reduced(dd r, dd& s, dd& c) noexcept;
// binary64 sin and cos of a double-double |r| <= 0.8 (as rem_pio2 returns
// it): r.lo is taken into account, relative error of each <= 1.63u.
void sincos_reduced(dd r, double& s, double& c) noexcept;

// sin and cos of any finite x with |x| < 2^130 (reduction included).
// double: relative error of each <= 1.63u, as sincos_reduced.
// dd: |error| <= 2^-99 |result| + 2^-159 for each.
void sincos(double x, double& s, double& c) noexcept;
void sincos(dd x, dd& s, dd& c) noexcept;

// exp, log, log1p, atan.  double versions: relative error <= 2^-51 (exp:
// for results in the binary64 normal range, x >= -708.39; it overflows to
// +inf above 709.78 and returns 0 below -745.13).  dd versions: relative
// error <= 2^-100 (exp: for results >= 2^-968, i.e. x >= -670, so that the
// low word is normal).  Outside their domains log and log1p return NaN
// (-inf at 0 and -1); NaN propagates.
double exp(double x) noexcept;
dd exp(dd x) noexcept;
double log(double x) noexcept;  // x > 0
dd log(dd x) noexcept;          // x > 0
double log1p(double x) noexcept;  // x > -1
dd log1p(dd x) noexcept;          // x > -1
double atan(double x) noexcept;
dd atan(dd x) noexcept;

}  // namespace besself::detail
