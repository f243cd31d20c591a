// SPDX-License-Identifier: MIT
// A fast reference for huge x: an enclosure of J_nu(x) and Y_nu(x) for a
// binary32 x >= 2^24 and 0 <= nu <= 20, by Hankel's expansion (DLMF
// 10.17.3) in double-double, sharing no code with the library.
//
//   J_nu(x) = sqrt(2/(pi x)) (P cos w - Q sin w),
//   Y_nu(x) = sqrt(2/(pi x)) (P sin w + Q cos w),   w = x - (nu/2 + 1/4) pi,
//   P = sum_k (-1)^k a_2k(nu) / x^2k,  Q = sum_k (-1)^k a_2k+1(nu) / x^2k+1,
//   a_k(nu) = (4nu^2 - 1)(4nu^2 - 9)...(4nu^2 - (2k-1)^2) / (k! 8^k).
//
// The phase is reduced exactly in turns: x = m 2^e with an integer m <
// 2^24, and x / (2 pi) mod 1 = m frac(2^e / (2 pi)) mod 1, with the
// fraction taken to 128 bits (computed with MPFR at start-up), so the
// reduced phase is within 2^-103.5 of a turn whatever the exponent; the
// phase offset (2 nu + 1) / 8 of a turn is exact in that fixed point.  The
// sine and cosine come from a table of 1024 angles in double-double and
// Taylor polynomials of the remainder (below 2^-11 of a turn).  The error
// budget, in hankel_reference.cpp, bounds the error of the bracket
// (P cos w - Q sin w or P sin w + Q cos w) by kHankelBound = 2^-80 plus the
// truncated terms; the value's interval adds the binary64 rounding of the
// final product.  besself_sweep --validate-huge checks both against MPFR.
#pragma once

namespace besself::sweep {

constexpr int kHankelMaxOrder = 20;
constexpr double kHankelMinX = 0x1p24;

// The bracket of J (fn 'j') or Y ('y') of order nu, 0 <= nu <= 20, at a
// binary32 x >= 2^24: approximation hi + lo and a bound on its error,
// bound >= |bracket - (hi + lo)|; env = sqrt(2/(pi x)) rounded to binary64
// (relative error at most 2^-51.9).
struct hankel_bracket {
  double hi, lo, bound, env;
};
hankel_bracket hankel_bracket_of(char fn, int nu, float x);

// An interval [lo, hi] of binary64 values that contains C_nu(x), for the
// same arguments.  Its width is about 2^-50 |C_nu(x)| + 2^-80 sqrt(2/(pi x)).
void hankel_enclose(char fn, int nu, float x, double& lo, double& hi);

}  // namespace besself::sweep
