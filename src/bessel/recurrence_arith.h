// SPDX-License-Identifier: MIT
// The arithmetic of the recurrence methods (power series, Miller, Neumann,
// forward) in both number types, binary64 (fast path) and double-double
// (slow path), with the rounding error constant of every operation they use,
// in units of the toolkit's u (fp/precision.h).  All bounds assume
// round-to-nearest (the kernels' fp_env_guard) and carry a factor
// (1 + 2^-40) or more of slack for the second-order terms.
#pragma once

#include <cmath>

#include "fp/dd.h"
#include "fp/precision.h"

namespace besself::detail::small_order {

// c b - a, one recurrence step.  dd: the exact product of the high words
// and the exact difference of its high word and a.hi, the remaining words
// summed once, then an exact TwoSum.  With |x.lo| <= u |x.hi| for the
// inputs, |error| <= 13.1u^2 |c b| + 4.04u^2 |a|: c.lo b.lo dropped (u^2),
// t (4.01u^2), p.lo + t (3.01u^2), s.lo - a.lo (u^2 (|c b| + 2|a|)), the
// last addition (u^2 (4.03 |c b| + 2.02 |a|)).
inline double step_of(double c, double b, double a) noexcept { return c * b - a; }
inline dd step_of(const dd& c, const dd& b, const dd& a) noexcept {
  dd p = two_prod(c.hi, b.hi);
  double t = c.hi * b.lo + c.lo * b.hi;
  dd s = two_sum(p.hi, -a.hi);
  double lo = (p.lo + t) + (s.lo - a.lo);
  return two_sum(s.hi, lo);
}

// 2/x: binary64 |error| <= u (2/x); double-double: q + r/x with the exact
// residual 2 - q x (two_prod is exact, 2 - p.hi exact by Sterbenz), so the
// only errors are the rounding of r and of r/x: <= 2.01u^2 (2/x).
inline void two_over(double x, double& r) noexcept { r = 2.0 / x; }
inline void two_over(double x, dd& r) noexcept {
  double q = 2.0 / x;
  dd p = two_prod(q, x);
  double res = (2.0 - p.hi) - p.lo;
  r = fast_two_sum(q, res / x);
}

// The coefficients c_k = k (2/x) of the recurrence, for integers
// 0 <= k < 2^26.  dd: 2/x's high word is split once (Veltkamp) into h1 + h2
// of at most 26 and 27 bits, so that Dekker's product with the 26-bit k
// gives k (2/x).hi = p + e exactly; k (2/x).lo (u^2 |c_k|) and e + that
// (2u^2 |c_k|) are rounded, the last FastTwoSum is exact: <= 3u^2 |c_k|,
// without splitting k and 2/x again at every step.
struct coefficients_d {
  double t;
  explicit coefficients_d(double two_x) : t(two_x) {}
  double operator()(double k) const noexcept { return t * k; }
};
struct coefficients_dd {
  dd t;
  double h1, h2;
  explicit coefficients_dd(const dd& two_x) : t(two_x) {
    constexpr double split = 0x1p27 + 1.0;
    double c = split * t.hi;
    h1 = c - (c - t.hi);
    h2 = t.hi - h1;
  }
  dd operator()(double k) const noexcept {
    double p = t.hi * k;
    double e = (h1 * k - p) + h2 * k;
    return fast_two_sum(p, e + t.lo * k);
  }
};
inline coefficients_d coefficients(double two_x) noexcept { return coefficients_d(two_x); }
inline coefficients_dd coefficients(const dd& two_x) noexcept { return coefficients_dd(two_x); }

// The cost of each operation of the recurrence methods, in units of u.
// Binary64 (u = 2^-53): step: |c_k y_k - z - computed| <= step (|c_k y_k| +
// |z|), with c_k = k * (2/x): 2/x (u), times k (u), the product (u), the
// difference (u): 4.01u.  add: one accumulated addition, relative to the
// partial sum.  mul, div: one product or quotient.  term: one series term
// t*s/m.  cst: a rounded constant (2/pi, gamma).
// Double-double (u = 2^-106): step: 2/x (2.01u), times k (3u, coefficients),
// step_of (13.1u, absolute in |c y| + |z|): 18.2u, quoted 18.5.  add:
// accurate dd + dd (3u).  mul: dd*dd (5u).  div: dd/dd (16u).  term:
// dd*double then dd/double (18u).  cst: the generated pairs.
// log: the library's log, relative (precision<T>::elem).
// target: Miller's start index and the power series stop once the neglected
// part is below it, relative to the result's scale; the rounding errors'
// bound is >= 2^-47 (binary64) or 2^-97.9 (double-double) in the Miller
// region (six steps at least), so truncation adds less than 1% to it.
template <class T>
struct recurrence_budget {
  static constexpr bool b64 = is_binary64<T>;
  static constexpr double u = precision<T>::u;
  static constexpr double step = (b64 ? 4.01 : 18.5) * u;
  static constexpr double add = (b64 ? 1.01 : 3.01) * u;
  static constexpr double mul = (b64 ? 1.01 : 5.01) * u;
  static constexpr double div = (b64 ? 1.01 : 16.01) * u;
  static constexpr double term = (b64 ? 2.01 : 18.01) * u;
  static constexpr double log = precision<T>::elem;
  static constexpr double cst = 1.01 * u;
  static constexpr double target = b64 ? 0x1p-56 : 0x1p-104;
};

}  // namespace besself::detail::small_order
