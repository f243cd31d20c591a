// SPDX-License-Identifier: MIT
// sin and cos in triple-double.  fp/td.h's bounds: with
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

}  // namespace besself::detail
