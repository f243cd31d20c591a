// SPDX-License-Identifier: MIT
// The evaluation shared by the two kernels: the methods of one function
// listed by order, and Ziv's rounding of the signed value.
#pragma once

#include <cstdint>

#include "bessel/any_mode.h"
#include "bessel/methods.h"
#include "fp/ziv.h"

namespace besself::detail {

// C_nu(x), or -C_nu(x) when negative, correctly rounded in the caller's mode
// (nu >= 0, finite x > 0), from the methods of C (bessel/methods.h).
//
// Fast path: the large-order expansions from kAsymptoticMinOrder on where
// they answer, else the recurrences (which cover every x up to
// kRecurrenceMaxOrder; above it the expansions always answer).  Slow paths in
// turn: the expansions where they reach double-double accuracy (cheap), then
// the recurrences for the orders they cover, and last the large-order method
// whose phase does not lose accuracy with nu (bessel/methods.h).
template <method<double> AnyMode, method<double> LargeFast, method<double> SmallFast, method<dd> LargeSlow,
          method<dd> SmallSlow, method<dd> LargeLast>
inline float evaluate(std::uint32_t nu, double x, bool negative) noexcept {
  const bool large = nu >= kAsymptoticMinOrder, small = nu <= kRecurrenceMaxOrder;
  return ziv_round(
      negative, [=](bounded<double>& a) { return AnyMode(nu, x, a); },
      [=](bounded<double>& a) { return (large && LargeFast(nu, x, a)) || SmallFast(nu, x, a); },
      [=](bounded<dd>& a) { return large && LargeSlow(nu, x, a); },
      [=](bounded<dd>& a) { return small && SmallSlow(nu, x, a); },
      [=](bounded<dd>& a) { return large && LargeLast(nu, x, a); });
}

}  // namespace besself::detail
