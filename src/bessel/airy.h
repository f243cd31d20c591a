// SPDX-License-Identifier: MIT
// Airy functions Ai, Ai', Bi, Bi' of a real argument |t| <= 32.125, for the
// uniform large-order expansion (bessel/large_order.cpp).
//
// Method: Taylor expansion around the nearest table centre c (a multiple of
// 1/4, airy_table.h from Arb), |h| = |t - c| <= 1/8.  Airy's equation
// y'' = t y (DLMF 9.2.1) gives the coefficients of y(c + h) = sum a_k h^k:
//   a_0 = y(c), a_1 = y'(c), a_2 = c a_0 / 2,
//   a_{k+2} = (c a_k + a_{k-1}) / ((k+1)(k+2)).
// The series converges like (|c|^(1/2) |h|)^k / k! with |c|^(1/2)|h| <= 0.71.
#pragma once

#include <array>

#include "fp/bounded.h"
#include "fp/dd.h"
#include "fp/td.h"

namespace besself::detail::large_order {

// Ai, Ai', Bi, Bi' in this order, each bounding the exact function at the
// given t (the argument itself taken as exact).
template <class T>
using airy_values = std::array<bounded<T>, 4>;

inline constexpr double kAiryMaxArg = 32.125;

airy_values<double> airy(double t) noexcept;
airy_values<dd> airy(dd t) noexcept;
// Only Ai, Ai' (bi false) or Bi, Bi' (bi true), the same values and bounds
// as airy(t) gives them; the other two entries are zero.
airy_values<double> airy_pair(double t, bool bi) noexcept;
airy_values<dd> airy_pair(dd t, bool bi) noexcept;
// Ai, Ai' (bi false) or Bi, Bi' (bi true) in triple-double for |t| <= 33,
// each bounding the function at the given t: below 2^-136 of the Taylor
// sums' absolute values (bessel/precise_airy.cpp), for the last method.
void airy_pair_td(const td& t, bool bi, bounded<td>& y, bounded<td>& dy) noexcept;

}  // namespace besself::detail::large_order
