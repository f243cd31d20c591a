// SPDX-License-Identifier: MIT
// J_n and Y_n of small orders straight from per-order tables, in binary64
// with a rigorous bound that holds in every rounding mode.
//
// Method (tools/per_order/gen_per_order.cpp derives every bound; the
// coefficients are in bessel/per_order_table.h):
//  - n <= 1, 1/2 <= x < 32: the pieces of J_0, J_1, Y_0, Y_1
//    (bessel/bessel01.h), whose bounds hold in every rounding mode too.
//  - 2 <= n <= kPieceMaxOrder, 1/2 <= x < 32: one polynomial per piece
//    (eight per octave below 4, width 1/2 above), in d = x - c with c the
//    function's zero when one lies in or next to the piece (then p = d q(d)
//    and the error stays relative to the value there), else the midpoint
//    (then the bound is relative to the smallest |C_n| on the piece).
//  - n <= kWindowMaxOrder, next to every zero z < 96 that no piece covers
//    (|x - z| <= 1/32): C_n = d q(d), d = (x - z_hi) - z_lo with the zero in
//    double-double, x - z_hi exact (Sterbenz), so the error is relative to
//    the value however close x is to z.
// Elsewhere the caller uses the general methods, whose error is relative to
// the envelope: next to a zero that is what made them miss the rounding
// test, and away from one it does not matter.
//
// Domain: x a binary32 value (24 significant bits: x - c is then exact on
// midpoint pieces), x > 0.
#pragma once

#include <cstdint>

#include "fp/bounded.h"

namespace besself::detail {

// C_nu(x), C = J (y false) or Y (y true): |exact - v| <= err when the
// tables cover (nu, x), in any rounding mode; err = -1 otherwise.  Returned
// by value (in registers), so that the caller does not wait for a store.
bounded<double> per_order_value(std::uint32_t nu, bool y, double x) noexcept;

// The same as true and out, or false where the tables do not cover (nu, x).
inline bool per_order_fast(std::uint32_t nu, bool y, double x, bounded<double>& out) noexcept {
  out = per_order_value(nu, y, x);
  return out.err >= 0.0;
}

// The same in the method shape (bessel/methods.h), for the kernels' lists.
inline bool j_per_order(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  return per_order_fast(nu, false, x, out);
}
inline bool y_per_order(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  return per_order_fast(nu, true, x, out);
}

}  // namespace besself::detail
