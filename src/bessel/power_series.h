// SPDX-License-Identifier: MIT
// The power series of J_0, J_1, J_2 for 0 < x <= 1 (DLMF 10.2.2), in both
// number types, with the leading term exact, so that results next to a
// binary32 value keep the sign of their correction.
#pragma once

#include <cmath>
#include <cstdint>

#include "bessel/recurrence_arith.h"
#include "fp/bounded.h"
#include "fp/constants.h"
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

// The fast path's series for 3 <= n <= kSeriesMaxOrder, 2^-8 <= x <= 0.9 n
// and s = x^2/4 <= 4(n + 1) (binary64, round-to-nearest, u = 2^-53):
//   J_n(x) = P S,  P = (x/2)^n / n!,  S = sum_k t_k,
//   t_0 = 1, t_k = t_k-1 (-s) / (k (n + k))                  (DLMF 10.2.2).
// Cost: at most kSeriesTerms terms, whatever n and x.  |t_k/t_k-1| =
// s / (k (n + k)) <= 4/k, so |t_k| <= 4^k / k!, below 2^-79 at k = 40: the
// loop stops at a term below 2^-60 of the absolute sum once the next ratio
// is below 1; from there the terms fall (the ratios decrease with k) and
// alternate, so the remainder is below that first omitted term (tail).
// x <= 0.9 n keeps x below the first zero of J_n (j_n,1 > n, DLMF
// 10.21.3), so that the cancellation in S (sum |t_k| <= e^4) stays
// moderate: a choice for the rate of fast answers; the bound below holds
// wherever the terms are summed.
// Errors: (x/2)^n by binary powering: x/2 is exact and every product of
// the chain adds one rounding to the exponents of the two factors, so the
// relative error is <= (1 + u)^(n-1) - 1 <= 1.01 (n - 1) u; 1/n! from the
// table below, <= 1.01 n u (n - 1 correctly rounded divisions); their
// product u: rel_P <= 1.01 (2n + 1) u.  t_k: two roundings a step,
// <= 2.02 k u relative (weighted = sum k |t_k|); the sum of K terms, each
// partial sum rounded: <= K u sum |t_k|.  J = P S rounds once more.  The
// whole: |J - P S| <= P ((rel_P) (|S| + e_S) + e_S) + u |P S| (1 + 2^-40),
// e_S = 2.02 u weighted + K u sum |t_k| + tail.
inline constexpr std::uint32_t kSeriesMaxOrder = 63;
inline constexpr int kSeriesTerms = 40;

// 1/k! for k <= kSeriesMaxOrder, each within 1.01 k u of the exact value.
struct inverse_factorials {
  double v[kSeriesMaxOrder + 1]{};
  constexpr inverse_factorials() {
    v[0] = 1.0;
    for (std::uint32_t k = 1; k <= kSeriesMaxOrder; ++k) v[k] = v[k - 1] / k;
  }
};
inline constexpr inverse_factorials kInverseFactorials{};

// True when the series above applies: s <= 4(n + 1) (x^2 is exact) and
// x <= 0.9 n.  Below x = 2^-8 only for n <= 20, down to the tiny path's
// kTinyMaxX = 2^-10: there P >= 2^-11n / n! > 2^-282 and every term of the
// bound stays a normal binary64 number; from n = 14 on Siegel's bound
// answers below 2^-8 (J < 2^-152), and for n < 14 the recurrences did.
inline bool j_series_fast_applies(std::uint32_t n, double x) noexcept {
  return n >= 3 && n <= kSeriesMaxOrder && x >= (n <= 20 ? 0x1p-10 : 0x1p-8) && x * x <= 16.0 * (n + 1.0) &&
         x <= 0.9 * n;
}

// P = (x/2)^n / n! for n <= kSeriesMaxOrder, within 1.01 (2n + 1) u (above).
inline double series_prefactor(std::uint32_t n, double x) noexcept {
  double pw = 1.0, b = 0.5 * x;
  for (std::uint32_t e = n; e != 0; e >>= 1, b *= b)
    if (e & 1) pw *= b;
  return pw * kInverseFactorials.v[n];
}

inline bounded<double> j_series_fast(std::uint32_t n, double x) noexcept {
  constexpr double u = precision<double>::u;
  const double h = 0.5 * x, s = h * h;
  const double p = series_prefactor(n, x);
  // 0 < J_n(x) <= P (DLMF 10.14.4; x below the first zero): the contract's
  // tiny value (methods.h) when P < 2^-152 even with its error.
  if (p * (1 + 0x1p-40) < 0x1p-152) return {0x1p-152, 0.0};
  double t = 1.0, sum = 1.0, abs_sum = 1.0, weighted = 0.0, tail = 0.0;
  int k = 1;
  for (; k <= kSeriesTerms; ++k) {
    t = t * -s / static_cast<double>(k * (n + k));
    const double at = std::fabs(t);
    if (at <= 0x1p-60 * abs_sum && s <= (k + 1.0) * (n + k + 1.0)) {
      tail = at;
      break;
    }
    sum += t;
    abs_sum += at;
    weighted += k * at;
  }
  if (k > kSeriesTerms) tail = abs_sum;  // not reached (the bound above)
  const double e_s = (2.02 * u * weighted + kSeriesTerms * u * abs_sum + tail) * (1 + 0x1p-40);
  const double rel_p = 1.01 * (2.0 * n + 1.0) * u;
  bounded<double> r;
  r.v = p * sum;
  r.err = (p * (rel_p * (std::fabs(sum) + e_s) + e_s) + u * std::fabs(r.v)) * (1 + 0x1p-40);
  return r;
}

// Y_n by DLMF 10.8.1 on the fast path, for kYSeriesMinOrder <= n <=
// kSeriesMaxOrder, 2^-8 <= x, s = x^2/4 <= (n - 1)/4 (binary64,
// round-to-nearest):
//   Y_n(x) = -L F + G,  L = (n-1)! (2/x)^n / pi = 1 / (pi n P),
//   F = sum_{k<n} f_k,  f_0 = 1,  f_k = f_k-1 s / (k (n - k)),
//   G = (2/pi) ln(x/2) J_n(x) - (1/pi) (x/2)^n sum_k (psi(k+1) + psi(n+k+1))
//       (-s)^k / (k! (n+k)!).
// F: k (n - k) >= n - 1, so f_k <= r^k, r = s/(n - 1) <= 1/4: positive
// terms, summed while f_k > 2^-60 (at most kYSeriesTerms, 4^-30 = 2^-60),
// the rest below f_K / (1 - r) <= (4/3) f_K.  f_k errs by <= 2.02 k u, the
// sum of K positive terms by K u F.
// G is not summed but bounded: |J_n| <= P (DLMF 10.14.4); the terms of the
// second sum are P s^k / (k! (n+1)_k) <= P 4^-k / k!; |psi(m)| <=
// 0.5773 + ln m (psi(1) = -gamma, 0 < psi(m) < ln m for m >= 2), so
// |psi(k+1) + psi(n+k+1)| <= 1.1546 + ln(n+1) + 2k with ln(n+1) <= 4.16
// (n <= 63), and the sum over k is <= e^(1/4) (1.1546 + 4.16) + 2 (1/4)
// e^(1/4) < 7.47 (sum_k k a^k / k! = a e^a); |ln y| <= |y - 1/y| / 2
// (y = x/2).  So |G| <= (P/pi) (|y - 1/y| + 7.47).
// The method declines (false) unless that bound is below 2^-50 of L, i.e.
// n P^2 (|y - 1/y| + 7.47) <= 2^-50 (checked before F is summed), so that
// the fast answer stays useful; G's bound is part of err.
// L: P within 1.01 (2n + 1) u, n P, 1/(n P) and the product by 1/pi (hi
// word, 0.56 u) one rounding each: 1.01 (2n + 5) u.  -L F rounds once.
inline constexpr std::uint32_t kYSeriesMinOrder = 11;
inline constexpr int kYSeriesTerms = 31;

inline bool y_series_fast(std::uint32_t n, double x, bounded<double>& out) noexcept {
  constexpr double u = precision<double>::u;
  if (n < kYSeriesMinOrder || n > kSeriesMaxOrder || !(x >= 0x1p-8) || x * x > n - 1.0) return false;
  const double y = 0.5 * x, s = y * y;
  const double p = series_prefactor(n, x);
  const double g_scale = std::fabs(y - 1.0 / y) + 7.47;
  if (!(n * p * p * g_scale <= 0x1p-50)) return false;
  double f = 1.0, sum = 1.0, weighted = 0.0, tail = 0.0;
  int k = 1;
  for (; k < static_cast<int>(n) && k <= kYSeriesTerms; ++k) {
    f = f * s / static_cast<double>(k * (n - k));
    if (f <= 0x1p-60) {
      tail = f * (4.0 / 3.0);
      break;
    }
    sum += f;
    weighted += k * f;
  }
  if (k > kYSeriesTerms) tail = sum;  // not reached (f_31 <= 2^-62)
  const double e_f = (2.02 * u * weighted + kYSeriesTerms * u * sum + tail) * (1 + 0x1p-40);
  const double l = kInvPi.hi * (1.0 / (n * p));
  const double rel_l = 1.01 * (2.0 * n + 5.0) * u;
  const double g_bound = p * kInvPi.hi * g_scale * (1 + 0x1p-40);
  out.v = -(l * sum);
  out.err = (l * (rel_l * (sum + e_f) + e_f) + u * std::fabs(out.v) + g_bound) * (1 + 0x1p-40);
  // Beyond the binary32 range: the contract's huge value (methods.h).
  if (-out.v - out.err > 0x1p130) out = {-0x1p131, 0.0};
  return true;
}

}  // namespace besself::detail::small_order
