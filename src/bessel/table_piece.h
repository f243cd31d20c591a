// SPDX-License-Identifier: MIT
// The piecewise polynomials of the small-order tables (bessel01_table.h for
// orders 0 and 1, per_order_table.h for orders 2 to 5) on 1/2 <= x < 32:
// which piece holds x, and one piece's value with its bound.
//
// Error budget: the generators (tools/bessel01, tools/per_order) bound
// exactly this order of operations with u = 2^-52 per operation, which
// holds in every rounding mode: R over k_1 .. k_D by Estrin's scheme (D the
// table's padded degree), then k[0] + (k0_lo + d R), then the product by m
// (d on pieces centred at a zero, exactly 1 elsewhere).  The bound
// e0 + e1 |d| itself is computed in two roundings, which the generators'
// factor 1 + 2^-50 covers.
//
// Domain: x a binary32 value (24 significant bits: x - c is then exact on
// midpoint pieces), 1/2 <= x < 32.
#pragma once

#include <cmath>

#include "fp/bits.h"
#include "fp/bounded.h"
#include "fp/poly.h"

namespace besself::detail {

// The piece of 1/2 <= x < 32: [1/2, 4) eight per octave, indexed by the
// exponent and the first three fraction bits (bits 63-49 of the binary64
// value); then width 1/2, index 24 + (x - 4) 2 = 16 + 2x truncated (2x is
// exact; its conversion raises at most inexact, which the rounded result
// raises anyway).  Both are formed and one is chosen by a mask: x on either
// side of 4 is common, and a mispredicted branch would cost more than the
// two.
inline int table_piece_index(double x) noexcept {
  constexpr int kFirst = static_cast<int>(0x3FE0000000000000ull >> 49);  // 0.5
  const int by_bits = static_cast<int>(to_bits(x) >> 49) - kFirst;
  const int by_width = 16 + static_cast<int>(x * 2.0);
  const int below = -static_cast<int>(x < 4.0);
  return (by_bits & below) | (by_width & ~below);
}

// f(x) = m (k_0 + d (k_1 + d (k_2 + ...))), d = (x - c_hi) - c_lo, from a
// table entry p with fields c_hi, c_lo, k0_lo, e0, e1, k[D + 1], at_zero.
// On midpoint pieces c_lo = 0 and x - c_hi is exact (c_hi is a multiple of
// 2^-5 within 1/4 of x); on zero-centred ones x - c_hi is exact by
// Sterbenz's lemma (c_hi/2 <= x <= 2 c_hi) and d errs by u |d|, which the
// generators' e1 covers.  m = d z + (1 - z), z = at_zero in {0, 1}, is d or
// exactly 1 in every rounding mode: arithmetic rather than a branch, since
// the two kinds of piece alternate.
template <int D, class P>
inline bounded<double> table_piece(const P& p, double x) noexcept {
  const double d = (x - p.c_hi) - p.c_lo;
  const double s = p.k[0] + (p.k0_lo + estrin<D>(p.k + 1, d) * d);
  const double z = static_cast<double>(p.at_zero);
  const double m = d * z + (1.0 - z);
  return {m * s, p.e0 + p.e1 * std::fabs(d)};
}

}  // namespace besself::detail
