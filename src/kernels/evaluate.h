// SPDX-License-Identifier: MIT
// The evaluation shared by the two kernels: the methods of one function
// listed by order, and Ziv's rounding of the signed value.
#pragma once

#include <cmath>
#include <cstdint>

#include "bessel/any_mode.h"
#include "bessel/debye.h"
#include "bessel/hankel.h"
#include "bessel/methods.h"
#include "bessel/power_series.h"
#include "bessel/rising.h"
#include "bessel/turning.h"
#include "bessel/turning_table.h"
#include "fp/constants.h"
#include "fp/ziv.h"

namespace besself::detail {

inline constexpr std::uint32_t kDebyeMinOrder = 11;

// Orders kDebyeMinOrder up to kAsymptoticMinOrder take the asymptotic fast
// methods first between the power series and Hankel's direct threshold:
// the uniform expansion of bessel/turning.h over the turning region (rho
// <= 30.5), beyond it the large-order methods (Debye's expansions, early
// returns); the recurrences, whose length grows with nu, remain only for
// what they decline.  The power series come first where they apply
// (x^2 <= 16 (nu + 1) and x <= 0.9 nu for J; for Y, x^2 <= nu - 1 and on
// up to x = 0.42 nu, y_series_fast_applies in power_series.h): they are
// cheaper there, and they reach past the turning method's lower edge
// (kTurningXRange: zeta = 1 or rho = 30.5 below x = nu) at every order
// 11-49.
// From kAsymptoticMinOrder on the large-order methods answer every x
// outside the power series' range (the turning method for rho <= 30.5,
// inside them); below it, orders 17 and 18 just past Hankel's direct
// threshold (x in 86.9-88.7 and 95.3-99.6, short of x^2 - nu^2 >= 98^2
// where Debye beyond sqrt5 nu answers), where Hankel's bound declines, go
// to the large-order methods too (evaluate below) instead of 17-18 forward
// steps from J_0, J_1 (bench/recurrence_share.cpp measures what is left).
inline bool turning_first(std::uint32_t nu, double x, bool is_y) noexcept {
  if (nu < kDebyeMinOrder || nu >= kAsymptoticMinOrder || x >= hankel_direct_min_x<double>(nu)) return false;
  if (!(x > large_order::kTurningXRange[nu - kDebyeMinOrder][0])) return false;
  const double nd = nu;
  return is_y ? !small_order::y_series_fast_applies(nu, x) : x * x > 16.0 * (nd + 1.0) || x > 0.9 * nd;
}

// C_nu(x), or -C_nu(x) when negative, correctly rounded in the caller's mode
// (nu >= 0, finite x > 0), from the methods of C (bessel/methods.h).
//
// Fast path: the large-order expansions from kAsymptoticMinOrder on where
// they answer (and for smaller orders where turning_first or
// debye_beyond_answers says so),
// else the recurrences (which cover every x up to
// kRecurrenceMaxOrder; above it the expansions always answer).  Slow paths in
// turn: the expansions where they reach double-double accuracy (cheap), then
// the recurrences for the orders they cover, and last the large-order method
// whose phase does not lose accuracy with nu, then the small-order methods
// in triple-double (bessel/methods.h); after them, where it applies, the
// rising-precision path (bessel/rising.h).
template <method<double> AnyMode, method<double> LargeFast, method<double> SmallFast, method<dd> LargeSlow,
          method<dd> SmallSlow, method<dd> LargeLast, method<dd> SmallLast>
[[gnu::always_inline]] inline float evaluate(std::uint32_t nu, double x, bool negative) noexcept {
  const bool large = nu >= kAsymptoticMinOrder, small = nu <= kRecurrenceMaxOrder;
  // The kernels' lists differ in their recurrences: J's or Y's (not a
  // constant expression under the sanitizers; folded when optimising).
  const bool is_y = SmallFast != &j_small<double>;
  return ziv_round(
      negative, [=](bounded<double>& a) { return AnyMode(nu, x, a); },
      [=](bounded<double>& a) {
        // Beyond T = 2 where 1/s is small enough (debye_beyond_answers) the
        // large-order Debye sums answer for certain, below Hankel's direct
        // threshold and above it, at less cost than either.
        if (large || (nu >= kDebyeMinOrder && large_order::debye_beyond_answers(nu, x)))
          return LargeFast(nu, x, a) || SmallFast(nu, x, a);
        // Past Hankel's direct threshold of orders kDebyeMinOrder and up:
        // Hankel's expansion, and where its bound declines (orders 17 and 18
        // just past the threshold, up to where debye_beyond_answers) the
        // large-order methods, before the small-order list's forward steps
        // from orders 0 and 1 (which tries Hankel's expansion once more: only
        // where both decline, which no sampled input does).
        if (nu >= kDebyeMinOrder && x >= hankel_direct_min_x<double>(nu)) {
          bounded<double> j, y;
          if (hankel<double>(nu, x, j, y)) {
            a = is_y ? y : j;
            return true;
          }
          return LargeFast(nu, x, a) || SmallFast(nu, x, a);
        }
        return (turning_first(nu, x, is_y) && (turning_fast(nu, x, is_y, a) || LargeFast(nu, x, a))) ||
               SmallFast(nu, x, a);
      },
      [=](fp_env_guard& env, double& point, bounded<dd>& best, bool& have) {
        return rising_decide(env, is_y, nu, x, negative, point, best, have);
      },
      [=](bounded<dd>& a) { return large && LargeSlow(nu, x, a); },
      [=](bounded<dd>& a) { return small && SmallSlow(nu, x, a); },
      [=](bounded<dd>& a) { return large && LargeLast(nu, x, a); },
      [=](bounded<dd>& a) { return small && SmallLast(nu, x, a); });
}

}  // namespace besself::detail
