// SPDX-License-Identifier: MIT
// The power series of J_0, J_1, J_2 for 0 < x <= 1 (DLMF 10.2.2), in both
// number types, with the leading term exact, so that results next to a
// binary32 value keep the sign of their correction.
#pragma once

#include <cmath>
#include <cstdint>

#include "bessel/recurrence_arith.h"
#include "fp/bounded.h"
#include "fp/dd.h"
#include "fp/precision.h"

namespace besself::detail::small_order {

// For n <= 2, 0 < x <= 1:
//   J_n(x) = P (1 + S),  P = (x/2)^n / n! in {1, x/2, x^2/8} (exact: x^2 has
//   at most 48 bits), S = sum_{k>=1} t_k, t_k = t_{k-1} (-s) / (k (n+k)),
//   s = x^2/4 <= 1/4 exact.
// |t_k/t_{k-1}| <= 1/8: the terms alternate and decrease, so the remainder
// after the last term kept is below the next one.  t_k errs by <= k term
// (relative); each partial sum by add.  The result P + P S is formed so that
// its error is relative to P S (see below), not to P.
template <class T>
bounded<T> j_series(std::uint32_t n, double x) {
  using E = recurrence_budget<T>;
  const double s = x * x * 0.25;
  const double p = n == 0 ? 1.0 : n == 1 ? 0.5 * x : 0.5 * s;
  T t = T(1.0), sum = T(0.0);
  double abs_sum = 0.0, weighted = 0.0, next = 0.0;
  for (std::uint32_t k = 1;; ++k) {
    t = t * s;
    t = t / static_cast<double>(k * (n + k));
    double at = mag(t);
    sum = (k & 1) ? sum - t : sum + t;
    abs_sum += at;
    weighted += k * at;
    next = at * s / ((k + 1.0) * (n + k + 1.0));
    if (next <= E::target * 0x1p-8) break;
  }
  // |S - sum| <= term sum_k k |t_k| + add (K sum |t_k|) + next, with K <= 30
  // terms in all cases (s <= 1/4).
  double err_s = (E::term * weighted + 30.0 * E::add * abs_sum + next) * (1.0 + 0x1p-40);
  bounded<T> r;
  if constexpr (sizeof(T) == sizeof(double)) {
    double ps = p * sum;
    r.v = p + ps;
    r.err = p * err_s + E::mul * std::fabs(ps) + E::add * std::fabs(r.v);
  } else {
    // p * sum: dd*double, 2u^2.  p + ps: TwoSum of p and ps.hi is exact,
    // the low words' sum errs by <= u (|h.lo| + |ps.lo|) which is <= u^2 |v|
    // and also <= 2u |ps|: relative to the correction.
    dd ps = sum * p;
    dd h = two_sum(p, ps.hi);
    double lo = h.lo + ps.lo;
    r.v = fast_two_sum(h.hi, lo);
    r.err = p * err_s + 2.01 * E::u * mag(ps) + 0x1.01p-53 * (std::fabs(h.lo) + std::fabs(ps.lo));
  }
  return r;
}

}  // namespace besself::detail::small_order
