// SPDX-License-Identifier: MIT
// Large orders: the regions of the methods behind j_large and y_large
// (methods.h; the dispatch is bessel/large_order.cpp, the methods
// bessel/debye.h, bessel/uniform.h, their geometry bessel/geometry.h).
//
// Regions, with rho the Debye exponent (nu >= 50, x > 0):
//   x < nu: rho = nu (atanh t - t), t = sqrt(1 - (x/nu)^2) = tanh(alpha);
//   x > nu: rho = nu (T - atan T),  T = sqrt((x/nu)^2 - 1) = tan(beta).
// * x < nu and rho > kRhoUnderflowJ: J < e^-rho < 2^-152 (DLMF 10.14.5), a
//   tiny result; rho > kRhoOverflowY: Y < -2^130, a huge one.
// * rho >= kRhoDebye: Debye's expansions, 10.19.3 (x < nu) and 10.19.6 (x > nu).
// * rho < kRhoDebye: Olver's uniform expansion 10.20.4-5, whose Airy argument
//   nu^(2/3) zeta = +-(3 rho / 2)^(2/3) then stays within the Airy table
//   (|t| <= 32); it needs |zeta| <= kZetaMax for its Maclaurin coefficients,
//   i.e. nu >= 512 for the whole band.  Below that the Debye sum is tried
//   with its own bound.  The methods try Debye's sums first already from
//   kRhoDebyeFast (fast) and kRhoDebyeSlow (slow) on, where they are
//   cheaper, and the uniform expansion where they decline.  The fast ones
//   take the uniform expansion with piecewise coefficients over every zeta
//   first for rho <= 30.5 (bessel/turning.h), the Maclaurin sums after it.
//
// Bounds, relative to the envelope (|value| for x < nu, the modulus beyond),
// as the methods return them (measured over the regions for nu = 1000 to
// 4000): fast 2^-44 to 2^-47, 2^-42 at worst next to the early returns;
// slow 2^-86 to 2^-94 where rho comes from the series (q <= 1/16, |x - nu|
// below 3% of nu), while beyond the closed forms of rho and of the phase in
// double-double limit it to an absolute error of the exponent or phase
// about nu 2^-98 (2^-84 at nu = 4000, 2^-75 at nu = 10^6, 2^-69 at
// nu = 2^31).  Truncation: Olver's bounds for 10.19.6, 10.19.3 (J and Y)
// and the uniform expansion (debye.h, uniform.h).
// They return false only for nu <= 1000, where the recurrences take over:
// in the band for nu < 512 when |zeta| > kZetaMax and the Debye terms stop
// decreasing (the slow methods; the fast ones answer there for rho <=
// 30.5, and beyond it by Debye's sums), and where the Debye sum with p =
// coth(alpha) near 1 (x well below nu, small nu) has a rounding bound
// (absolute sums) above 2^-36 (fast) or 2^-80 (slow) of the value (not
// met on the fast path for nu >= 50 outside the power series' range:
// tests/large_order/large_order_oracle_test.cpp).
#pragma once

#include "fp/precision.h"

namespace besself::detail::large_order {

// (3/2 * 120.5)^(2/3) = 31.97: the edge of the Airy table.  With U_0..U_20
// the Debye remainder there is about |D_20(0)| / (3 rho)^20 = 2^-104 for
// small q, and below 2^-100 up to q = 1 (nu >= 560 there).
inline constexpr double kRhoDebye = 120.5;
// The slow methods try Debye's expansions first from here: their double-
// double bounds are then within a bit of the uniform expansion's (measured
// for nu = 60 to 10^8, both sides: 2^-83 to 2^-93 of the envelope from
// rho = 80 on, against 2^-83 to 2^-90), at half its cost (no Airy
// functions, no coefficient series).  Below it the uniform one comes first.
inline constexpr double kRhoDebyeSlow = 80.0;
// Below this the double-double Debye sums (21 terms, falling like
// k / (2 rho)) never reach kUsefulBound<dd>: measured for nu = 50 to 1000,
// the first accepted at rho = 54 below the turning point and 58 above,
// whatever nu.  The slow methods skip them there for nu <=
// kRecurrenceMaxOrder (their dry run alone costs a sixth of the recurrence
// that follows); a cost rule only, as a declined sum hands the input to the
// recurrences anyway.
inline constexpr double kRhoDebyeNever = 48.0;
// The fast methods switch to Debye's expansions already here (on both
// sides; they decline where their terms stop falling): 20 terms reach
// |D_20(0)| / (3 rho)^20 < 2^-60 for small q.
inline constexpr double kRhoDebyeFast = 30.0;
// e^-106 < 2^-152.9.
inline constexpr double kRhoUnderflowJ = 106.0;
// Y_nu(x) < -2^130 where rho(nu, x) > 113, for every nu <= 2^31: below the
// first zeros of J_nu-1, Y_nu-1 (x < nu - 1 here) the Wronskian
// J_nu Y_nu-1 - J_nu-1 Y_nu = 2/(pi x) (DLMF 10.5.2) with J > 0 > Y gives
// |Y_nu(x)| >= 2 / (pi x J_nu-1(x)); J_nu-1(x) <= e^-rho(nu-1, x)
// (DLMF 10.14.5); and rho(nu-1, x) >= rho(nu, x) - arccosh(nu/x) >=
// rho(nu, x) - ln(2 nu/x), since d rho/d nu = arccosh(nu/x) grows with nu.
// So |Y_nu(x)| >= e^rho / (pi nu) > 2^163.02 / 2^32.65 > 2^130.3.
inline constexpr double kRhoOverflowY = 113.0;
// Maclaurin series of A_k, B_k: (0.5 / 2.81)^40 < 2^-99.
inline constexpr double kZetaMax = 0.5;

// Terms of the asymptotic sums (Debye, uniform) until the last one is below
// this fraction of the leading term.
template <class T>
inline constexpr double kTermTol = is_binary64<T> ? 0x1p-50 : 0x1p-108;

// Below kRecurrenceMaxOrder the recurrences answer when the bound here is
// not useful: for the fast path an error of 2^-36 of the envelope, for the
// slow one 2^-80.  Above it these methods always answer.  The slow methods
// decline early, before their sums, where a first estimate already misses
// this (debye.h, uniform.h).
template <class T>
inline constexpr double kUsefulBound = is_binary64<T> ? 0x1p-36 : 0x1p-80;

}  // namespace besself::detail::large_order
