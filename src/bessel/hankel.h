// SPDX-License-Identifier: MIT
// J_nu(x) and Y_nu(x) together for x large against nu^2, by Hankel's
// expansions (DLMF 10.17.3, 10.17.4), written as
//
//   J_nu(x) = (pi x)^(-1/2) (P sigma - Q delta),
//   Y_nu(x) = (pi x)^(-1/2) (P delta + Q sigma),
//
// with P + iQ = sum_k i^k a_k(nu) / x^k (10.17.1), sigma = sqrt(2) cos(omega),
// delta = sqrt(2) sin(omega), omega = x - (nu/2 + 1/4) pi (10.17.2).  The
// envelope M_nu(x) = (J^2 + Y^2)^(1/2) equals (2/(pi x))^(1/2) |P + iQ|, and
// |P + iQ| is within a few per cent of 1 wherever these functions accept.
//
// hankel<T> returns false, leaving j and y unspecified, when the bound
// they can prove at this (nu, x) is not below their target: the remainder
// bound (DLMF 10.17(iv)) must fall below 2^-53 (fast) or 2^-103 (slow) in
// units of A = (pi x)^(-1/2), and the sum of k |a_k(nu)/x^k| that drives
// the rounding errors must stay below 8.  The resulting err, in units of A:
//
//   fast (T = double): 10u to 13u (u = 2^-53) for small nu, i.e. ~2^-49.8 M, and
//     up to about 58u (2^-47.1) right at the threshold for large nu;
//   slow (T = dd): about 3.2 2^-100 (~2^-98.8 M), dominated by the error
//     bounds of rem_pio2 and of the double-double sin/cos, and up to about
//     2^-97.1 at the threshold for large nu.
//
// Every term a_k(nu)/x^k and every error term shrinks as x grows, so each
// function accepts exactly the binary32 x from a threshold x_min(nu) on
// (tools/hankel/thresholds.cpp, checked by tests/hankel/acceptance_test.cpp):
//
//     nu        0      1      2      5     10     20     50    100   >= 100
//     fast    17.72  17.75  17.87  18.70  29.94  123.4  777.3  3113  0.3114 nu^2
//     slow    34.88  34.89  34.96  35.40  36.90  123.4  777.3  3113  0.3114 nu^2
//
// For small nu the truncation bound decides (the least term of the divergent
// series, ~e^(-2x), must fall below the target); from nu ~ 10 on the
// cancellation among the first terms, which grow like (nu^2/(2x))^k / k!,
// does, for both functions alike.
//
// Domain: x a positive binary32 value (exact in binary64, up to
// 0x1.fffffep127; other x, NaN included, give false), any nu up to 2^31.
// The functions assume round-to-nearest (the caller's fp_env_guard).  J and
// Y never underflow here: |J|, |Y| <= M and M > 2^-65 for every binary32 x.
#pragma once

#include <cstdint>

#include "fp/bounded.h"
#include "fp/dd.h"

namespace besself::detail {

// Lower bounds of x_min(nu): below them hankel<T> returns false, and
// x_min(nu) is at most 1.11 (fast) and 1.06 (slow) times them (the
// acceptance test checks both for every nu up to 3000 and a sample above).
// For nu >= 8 the ratios x_min/nu^2 are at least 0.2966 (fast, nu = 9) and
// 0.3029 (slow, nu = 12), tending to 0.31137.  The dispatchers skip the
// calls bound to fail with them.
template <class T>
constexpr double hankel_min_x(std::uint32_t nu) noexcept {
  constexpr bool fast = sizeof(T) == sizeof(double);
  const double b = (fast ? 0.2965 : 0.3029) * (static_cast<double>(nu) * nu);
  const double floor = fast ? 17.71 : 34.87;
  return b > floor ? b : floor;
}

// Where the recurrence dispatcher asks for order n itself rather than for
// orders 0 and 1 and the forward recurrence: from 0.24 n^2 (fast) or 0.3 n^2
// (slow) past the order-0 threshold, a measured heuristic (a refusal costs
// only time), and never below hankel_min_x.
template <class T>
constexpr double hankel_direct_min_x(std::uint32_t n) noexcept {
  constexpr bool fast = sizeof(T) == sizeof(double);
  const double nn = static_cast<double>(n) * n;
  const double h = fast ? 17.5 + 0.24 * nn : 34.5 + 0.3 * nn;
  const double b = hankel_min_x<T>(n);
  return h > b ? h : b;
}

// J_nu(x) and Y_nu(x), T = double (the fast bounds above) or dd (the slow).
template <class T>
bool hankel(std::uint32_t nu, double x, bounded<T>& j, bounded<T>& y) noexcept;

// Orders nu (j0, y0) and nu + 1 (j1, y1) at the same x, sharing the argument
// reduction and sin/cos (the larger part of the cost): the same values and
// bounds, bit for bit, as two calls of hankel, and true exactly when both
// would be (nu + 1 <= 2^32 - 1).
template <class T>
bool hankel_pair(std::uint32_t nu, double x, bounded<T>& j0, bounded<T>& y0, bounded<T>& j1,
                 bounded<T>& y1) noexcept;

extern template bool hankel<double>(std::uint32_t, double, bounded<double>&, bounded<double>&) noexcept;
extern template bool hankel<dd>(std::uint32_t, double, bounded<dd>&, bounded<dd>&) noexcept;
extern template bool hankel_pair<double>(std::uint32_t, double, bounded<double>&, bounded<double>&,
                                         bounded<double>&, bounded<double>&) noexcept;
extern template bool hankel_pair<dd>(std::uint32_t, double, bounded<dd>&, bounded<dd>&, bounded<dd>&,
                                     bounded<dd>&) noexcept;

}  // namespace besself::detail
