// SPDX-License-Identifier: MIT
// The per-type toolkit of the error bounds: what one operation costs in
// binary64 and in double-double, and the magnitude the bounds are built on.
// All of it assumes round-to-nearest (the kernels' fp_env_guard), except
// precision<double>::op_any_mode, the unit of the methods that run in the
// caller's rounding mode (bessel/any_mode.h).
#pragma once

#include <cmath>

#include "fp/dd.h"

namespace besself::detail {

template <class T>
struct precision;

// True for binary64, false for double-double.
template <class T>
inline constexpr bool is_binary64 = sizeof(T) == sizeof(double);

// Binary64: every operation, and the rounding of a double-double to binary64,
// errs by at most u relative.  In a directed rounding mode an operation errs
// by less than one ulp, so by less than op_any_mode = 2u relative: the bound
// of one operation in any rounding mode.  (Double-double has none: dd.h's
// bounds need round-to-nearest.)
template <>
struct precision<double> {
  static constexpr double u = 0x1p-53;            // unit roundoff
  static constexpr double op = 0x1p-53;           // any one arithmetic operation
  static constexpr double op_any_mode = 0x1p-52;  // the same in any rounding mode
  static constexpr double elem = 0x1p-51;         // the library's exp, log, atan (elementary.h)
  static constexpr double conv = 0x1p-53;         // narrow<double>: a double-double rounded once
};

// Double-double: u = 2^-106 is the unit of dd.h's bounds (add 3u, mul 5u,
// div 16u, sqrt 6u); the worst of them, the division, is below 2^-101, which
// therefore covers every operation and the rounding of a double-double
// constant.  narrow<dd> is exact.
template <>
struct precision<dd> {
  static constexpr double u = 0x1p-106;
  static constexpr double op = 0x1p-101;
  static constexpr double elem = 0x1p-100;
  static constexpr double conv = 0.0;
};

// The binary64 value nearest |a| (for a normalised double-double, within
// 2^-53 of |a| relative either way); every bound built on it carries a slack
// factor (1 + 2^-40) or more that covers this.
inline double mag(double a) noexcept { return std::fabs(a); }
inline double mag(const dd& a) noexcept { return std::fabs(a.hi + a.lo); }

// The leading binary64 word: a itself, or a.hi.
inline double leading(double a) noexcept { return a; }
inline double leading(const dd& a) noexcept { return a.hi; }

// The binary64 value nearest a.
inline double to_double(double a) noexcept { return a; }

// A double-double value in T: rounded once to binary64 (precision<T>::conv),
// or kept whole.
template <class T>
inline T narrow(const dd& a) noexcept {
  if constexpr (sizeof(T) == sizeof(double)) {
    return a.hi + a.lo;
  } else {
    return a;
  }
}

// A double-double constant or table entry in T: its leading word in binary64
// (the nearest binary64 value to the constant, so within u of it), the pair
// in double-double (within 2^-106).
template <class T>
inline T coefficient(const dd& c) noexcept {
  if constexpr (sizeof(T) == sizeof(double)) {
    return c.hi;
  } else {
    return c;
  }
}

// Square roots in T: IEEE's correctly rounded one, or dd.h's (6u).
inline double sqrt_of(double a) noexcept { return std::sqrt(a); }
inline dd sqrt_of(const dd& a) noexcept { return sqrt(a); }

}  // namespace besself::detail
