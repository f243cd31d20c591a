// SPDX-License-Identifier: MIT
// J_0, J_1, Y_0, Y_1 together in binary64 for 0 < x < 32, by table lookup
// and one polynomial per function, each with a rigorous error bound.
//
// Method (tools/bessel01/gen_bessel01.cpp has the derivation of every
// bound; the coefficients and bounds are in bessel/bessel01_table.h):
//  - x < 1/2: power series in s = x^2 (DLMF 10.2.2, 10.8.2, 10.8.1),
//      J_0 = 1 + s A(s),  J_1 = x (1/2 + s B(s)),
//      Y_0 = (2/pi) ln(x/2) J_0 + C(s),  Y_1 = (2/pi) (ln(x/2) J_1 - 1/x) + x D(s),
//    A, B, C, D minimax polynomials on [0, 1/4] and ln the library's log;
//    the bounds are relative to the results (no cancellation: there
//    Y_0 < 0 and ln(x/2) J_0 < 0 < C, and the terms of Y_1 add up).
//  - 1/2 <= x < 32: 80 pieces (eight per octave below 4, width 1/2 above),
//    each with a polynomial per function in d = x - c.  c is the zero of
//    the function when one lies in the piece or within half its width, and
//    then the polynomial is d q(d), so the error is relative to d and stays
//    relative to the value next to the zero; elsewhere c is the midpoint.
//
// Measured against MPFR (tests/bessel01): every |exact - v| below err
// (largest ratio 0.91), and err, in units of the envelope M = sqrt(J^2 +
// Y^2) of the same order: at most 2^-50.2 M from 1/2 on (u = 2^-52 per
// operation there, any rounding mode), next to every zero err/|value| <=
// 2^-50.2; below 1/2 (u = 2^-53, round-to-nearest), J_0 within
// 2^-52.9 M, J_1 within 2^-51.9 |J_1| (relative down to x = 2^-149), Y_1
// within 2^-50.8 |Y_1|, Y_0 within 2^-49.8 M, the library log's 2^-51
// bound dominating.  Cost (x86-64, shared machine): ~31 ns for the four
// from 1/2 on, ~41 ns below 1/2 (the logarithm), ~18 ns for bessel01_j_fast.
// Why 32: Hankel's fast pair for orders 0 and 1 still costs ~150-200 ns
// from 20 to 40, so the end is a matter of table size (80 pieces, 46 KB).
//
// Domain: x a binary32 value (24 significant bits: x^2 and x - c are then
// exact in binary64) with 0 < x < kBessel01MaxX, subnormal x included (J_1
// is then ~x/2 with a relative bound, Y_1 ~ -2/(pi x) < 2^149 in
// magnitude).  The bounds from 1/2 on hold in every rounding mode (u =
// 2^-52 per operation: bessel/per_order.h runs these pieces unswitched);
// those below 1/2 assume round-to-nearest (the kernels' fp_env_guard).
#pragma once

#include "fp/bounded.h"

namespace besself::detail {

inline constexpr double kBessel01MaxX = 32.0;

// |exact - v| <= err for each.
struct bessel01 {
  bounded<double> j0, j1, y0, y1;
};
bessel01 bessel01_fast(double x) noexcept;

// J_0 and J_1 alone (half the work, and no logarithm below 1/2): the same
// values and bounds as bessel01_fast's.
struct bessel01_j {
  bounded<double> j0, j1;
};
bessel01_j bessel01_j_fast(double x) noexcept;

// One of them alone, f = 0, 1, 2, 3 for J_0, J_1, Y_0, Y_1, for
// 1/2 <= x < kBessel01MaxX (one polynomial): the same value and bound as
// bessel01_fast's.
bounded<double> bessel01_one(int f, double x) noexcept;

}  // namespace besself::detail
