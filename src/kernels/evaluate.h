// SPDX-License-Identifier: MIT
// The evaluation shared by the two kernels: the methods of one function
// listed by order, and Ziv's rounding of the signed value.
#pragma once

#include <cmath>
#include <cstdint>

#include "bessel/any_mode.h"
#include "bessel/hankel.h"
#include "bessel/methods.h"
#include "fp/constants.h"
#include "fp/ziv.h"

namespace besself::detail {

// Orders from kDebyeMinOrder up to kAsymptoticMinOrder take the large-order
// fast methods first where Debye's 10.19.6 answers, x > nu with
// rho = nu (T - atan T) >= 30.5 (T = sqrt((x/nu)^2 - 1), large_order.h),
// and below Hankel's direct threshold (which answers above it at less
// cost): the a-priori test keeps the expansions from running only to
// decline.  A lower bound of rho decides it: atan T = pi/2 - atan(1/T) <=
// pi/2 - 1/T + 1/(3 T^3), so rho >= nu (T + 1/T - 1/(3 T^3) - pi/2); the
// margin 0.5 over the methods' own threshold 30 covers the roundings here
// (relative 2^-50 on terms below 2^5 nu) and in the methods' geometry.
inline constexpr std::uint32_t kDebyeMinOrder = 11;
inline bool debye_first(std::uint32_t nu, double x) noexcept {
  if (nu < kDebyeMinOrder || nu >= kAsymptoticMinOrder) return false;
  const double nd = nu;
  if (!(x > 2.0 * nd) || x >= hankel_direct_min_x<double>(nu)) return false;
  const double r = x / nd, t = std::sqrt(r * r - 1.0);
  return t + 1.0 / t - 1.0 / (3.0 * t * t * t) - kPiOver2Up >= 30.5 / nd;
}

// C_nu(x), or -C_nu(x) when negative, correctly rounded in the caller's mode
// (nu >= 0, finite x > 0), from the methods of C (bessel/methods.h).
//
// Fast path: the large-order expansions from kAsymptoticMinOrder on where
// they answer (and for smaller orders where debye_first says Debye's will),
// else the recurrences (which cover every x up to
// kRecurrenceMaxOrder; above it the expansions always answer).  Slow paths in
// turn: the expansions where they reach double-double accuracy (cheap), then
// the recurrences for the orders they cover, and last the large-order method
// whose phase does not lose accuracy with nu, then the small-order methods
// in triple-double (bessel/methods.h).
template <method<double> AnyMode, method<double> LargeFast, method<double> SmallFast, method<dd> LargeSlow,
          method<dd> SmallSlow, method<dd> LargeLast, method<dd> SmallLast>
inline float evaluate(std::uint32_t nu, double x, bool negative) noexcept {
  const bool large = nu >= kAsymptoticMinOrder, small = nu <= kRecurrenceMaxOrder;
  return ziv_round(
      negative, [=](bounded<double>& a) { return AnyMode(nu, x, a); },
      [=](bounded<double>& a) {
        return ((large || debye_first(nu, x)) && LargeFast(nu, x, a)) || SmallFast(nu, x, a);
      },
      [=](bounded<dd>& a) { return large && LargeSlow(nu, x, a); },
      [=](bounded<dd>& a) { return small && SmallSlow(nu, x, a); },
      [=](bounded<dd>& a) { return large && LargeLast(nu, x, a); },
      [=](bounded<dd>& a) { return small && SmallLast(nu, x, a); });
}

}  // namespace besself::detail
