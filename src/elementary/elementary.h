// The library's own elementary functions, so that results do not depend on
// the platform's libm.  All run in round-to-nearest (the kernels' internal
// mode) and state rigorous error bounds.
#pragma once

#include "fp/dd.h"

namespace besself::detail {

// Argument reduction by pi/2: x = k*(pi/2) + r with |r| <= pi/4 * (1 + 2^-20).
// Returns k mod 4.  Exact in the sense that r is the double-double nearest
// to the true remainder up to a relative error <= 2^-100, for every finite
// x with |x| < 2^130 (Cody-Waite for small |x|, Payne-Hanek beyond).
int rem_pio2(double x, dd& r) noexcept;
// The same for a double-double argument with |x.hi| < 2^130 (phases of the
// large-order expansions): k mod 4 and r with |error| <= 2^-100 |r| + 2^-160.
int rem_pio2(dd x, dd& r) noexcept;

// sin and cos of a reduced argument |r| <= 0.8.
// double: absolute error of each <= 2^-60 + 2^-52 |result| (stated precisely
// in the implementation).  dd: relative error <= 2^-100.
void sincos_reduced(double r, double& s, double& c) noexcept;
void sincos_reduced(dd r, dd& s, dd& c) noexcept;

// sin, cos of any finite double |x| < 2^130 (reduction included).
void sincos(double x, double& s, double& c) noexcept;
void sincos(dd x, dd& s, dd& c) noexcept;

// exp, log, log1p, atan: double versions with relative error <= 2^-51
// (exp: for results in the binary64 normal range), dd versions <= 2^-100.
double exp(double x) noexcept;
dd exp(dd x) noexcept;
double log(double x) noexcept;  // x > 0
dd log(dd x) noexcept;          // x > 0
double log1p(double x) noexcept;  // x > -1
dd log1p(dd x) noexcept;
double atan(double x) noexcept;
dd atan(dd x) noexcept;

}  // namespace besself::detail
