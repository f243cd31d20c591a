// Arithmetic shared by the large-order methods, written once for binary64
// (the fast methods) and double-double (the slow ones).
//
// kEps<T> bounds the relative error of one arithmetic operation on T in
// round-to-nearest: 2^-53 for binary64; for double-double the worst of the
// dd.h operations is the division (16u^2 = 2^-102), so 2^-101 covers every
// operation including the rounding of a double-double constant.
#pragma once

#include <cmath>
#include <type_traits>

#include "bessel/large_order_tables.h"
#include "elementary/elementary.h"
#include "fp/dd.h"

namespace besself::detail::large_order {

template <class T>
inline constexpr double kEps = std::is_same_v<T, double> ? 0x1p-53 : 0x1p-101;
// Relative error of the library's exp, log and atan (elementary.h).
template <class T>
inline constexpr double kEpsElem = std::is_same_v<T, double> ? 0x1p-51 : 0x1p-100;

template <class T>
inline T from_dd(dd c) noexcept {
  if constexpr (std::is_same_v<T, double>) {
    return c.hi;
  } else {
    return c;
  }
}
inline double hi_of(double a) noexcept { return a; }
inline double hi_of(dd a) noexcept { return a.hi; }
inline double mag(double a) noexcept { return std::fabs(a); }
inline double mag(dd a) noexcept { return std::fabs(a.hi); }
inline double sqrt_t(double a) noexcept { return std::sqrt(a); }
inline dd sqrt_t(dd a) noexcept { return sqrt(a); }

// Cube root of a > 0 (finite, normal), relative error <= 2^-50 (binary64) or
// 2^-99 (double-double).  The seed exp(log(a)/3) is within 2^-49; one Newton
// step y + (a - y^3)/(3 y^2) squares the relative error (2^-98, below the
// rounding of the step itself: 2^-51.5 in binary64, where y^3 is rounded
// twice), and in double-double a second step computes a - y^3 exactly enough
// (two products of relative error 2u^2) to reach 2^-99.
inline double cbrt_t(double a) noexcept {
  double y = exp(log(a) * (1.0 / 3.0));
  return y + (a - y * y * y) / (3.0 * y * y);
}
inline dd cbrt_t(dd a) noexcept {
  double y = cbrt_t(a.hi);
  dd y2 = two_prod(y, y);
  dd r = a - y2 * y;
  return fast_two_sum(y, r.hi / (3.0 * y * y));
}

}  // namespace besself::detail::large_order
