// SPDX-License-Identifier: MIT
// sin, cos and log in triple-double.  fp/td.h's bounds: with
// d = 2^-142, every operation below errs by at most d times the product of
// its operands' magnitudes (mul, 2^-151) or their sum (add, 2^-153), or d of
// its result (division, 2^-143); magnitudes of computed words exceed the
// values by at most 2^-51 relative, inside the slack of each sum below.
#include <cmath>

#include "elementary/elementary_td.h"
#include "fp/constants.h"

namespace besself::detail {
namespace {

// 1 - r2 h / d for the Horner levels below.
inline td level(const td& r2, const td& h, double d) noexcept { return 1.0 - (r2 * h) / d; }

}  // namespace

// Taylor series (DLMF 4.19.1, 4.19.2) in Horner form, r2 = r^2
// (r2 <= 0.64, relative error 2^-151):
//   sin r = r h_0,  h_k = 1 - r2 h_(k+1) / ((2k+2)(2k+3)),
//   cos r = g_0,    g_k = 1 - r2 g_(k+1) / ((2k+1)(2k+2)),
// up to k = 17 (h_18 = g_18 = 1).  Truncation: the first omitted terms,
// r^38/39! and r^38/38!, are below 2^-160 (alternating, decreasing).  Every
// level value lies in [0.68, 1].  A level with ratio t = r2/d (0.107 for
// sin, 0.32 at the first cos level, 0.054 beyond) passes on t times the
// error of the level above and adds the product (2^-151 t), the division by
// the exact integer d (2^-143 t) and the subtraction (2^-153 (1 + t)):
// below 2^-144.6 at t = 0.32, 2^-145.9 at t <= 0.107.  Summed: h_0 within
// 2^-145.7, g_0 within 2^-144.3 absolute; relative to sin r = r h_0
// (h_0 >= 0.89, the final product 2^-151) and cos r >= 0.69: 2^-145.4 and
// 2^-143.7.
void sincos_reduced(const td& r, td& s, td& c) noexcept {
  const td r2 = r * r;
  td h = to_td(1.0), g = to_td(1.0);
  for (int k = 17; k >= 0; --k) {
    h = level(r2, h, (2.0 * k + 2.0) * (2.0 * k + 3.0));
    g = level(r2, g, (2.0 * k + 1.0) * (2.0 * k + 2.0));
  }
  s = r * h;
  c = g;
}

// x = 2^e m, sqrt(1/2) <= m < sqrt(2): ln x = e ln 2 + 2 atanh(s),
// s = (m - 1)/(m + 1) (DLMF 4.6.4 with z = m), |s| <= 0.1716, and
// atanh(s)/s = S(w) = sum_j w^j/(2j+1), w = s^2 <= 0.02944.
//  - m - 1 is exact (Sterbenz), m + 1 exact as a two_sum: s within 2^-143.
//  - S to j = 30: the tail is below w^31 / 63 < 2^-163.  Horner from
//    1/61, every level S_j = S_(j+1) w + 1/(2j+1) with all terms positive:
//    the relative error of a level is at most the larger of the level
//    above's and its coefficient's (a division, 2^-143), plus the product
//    and the sum (2^-151 + 2^-152); over 30 levels below 2^-142.6.  w's
//    relative error (2^-141.9) moves S by w S'(w)/S <= 0.02 of it.
//  - L = 2 s S: 2^-143 + 2^-142.6 + 2^-148 + 2^-151 < 2^-141.7 relative.
//  - e ln 2: ln 2 exactly from three words within 2^-156 (fp/constants.h),
//    times the integer e: 2^-150.9.  The sum: for e = 0 it is L itself;
//    otherwise |e ln 2| >= 0.693 > 2 |L| (|L| <= 0.347), so the result is at
//    least |L| and at least |e ln 2| / 2, and its error below
//    2^-141.7 |L| + 2^-150.9 |e ln 2| + 2^-153 (|e ln 2| + |L|) is below
//    2^-141.5 of it.
td log_td(double x) noexcept {
  int e;
  double m = std::frexp(x, &e);  // m in [1/2, 1), exact
  if (m < 0x1.6a09e667f3bcdp-1) {  // below sqrt(1/2): doubled into [1, sqrt 2)
    m *= 2.0;
    --e;
  }
  const td s = to_td(m - 1.0) / to_td(two_sum(m, 1.0));
  const td w = s * s;
  td sum = to_td(1.0) / 61.0;
  for (int j = 29; j >= 0; --j) sum = sum * w + to_td(1.0) / (2.0 * j + 1.0);
  const td l = s * sum * 2.0;
  if (e == 0) return l;
  return to_td(kLn2Split) * static_cast<double>(e) + l;
}

}  // namespace besself::detail
