// SPDX-License-Identifier: MIT
// The power series of J_0, J_1, J_2 for 0 < x <= 1 (DLMF 10.2.2), in both
// number types, with the leading term exact, so that results next to a
// binary32 value keep the sign of their correction.
#pragma once

#include <cmath>
#include <cstdint>

#include "bessel/recurrence_arith.h"
#include "elementary/elementary.h"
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
// kSeriesMaxOrder, 2^-8 <= x, s = x^2/4 <= (n - 1)/4, and for n <=
// kYSeriesWideMaxOrder also on (n - 1)/4 < s, x <= kYSeriesWideMaxRatio n,
// below the turning point (binary64, round-to-nearest):
//   Y_n(x) = -L F + G,  L = (n-1)! (2/x)^n / pi = 1 / (pi n P),
//   F = sum_{k<n} f_k,  f_0 = 1,  f_k = f_k-1 r_k,  r_k = s / (k (n - k)),
//   G = (2/pi) ln(x/2) J_n(x) - (1/pi) (x/2)^n sum_k (psi(k+1) + psi(n+k+1))
//       (-s)^k / (k! (n+k)!).
// s is exact (x is a binary32 value: x^2 has at most 48 bits).
// F: positive terms.  f_k errs by <= 2.02 k u (two roundings a step), the
// sum of K positive terms by K u F.
//  - s <= (n - 1)/4: k (n - k) >= n - 1, so every r_k <= 1/4 and the
//    terms fall: summed while f_k > 2^-60 (at most 30 terms, 4^-30 =
//    2^-60), the rest, f_K included, below (n - K) f_K.
//  - Beyond: log r_k = log s - log k - log(n - k) decreases for k < n/2
//    and increases after, so once r_K+1 <= 1 the terms after K do not rise
//    above max(f_K, f_n-1) until the end (they fall while r_j <= 1, then
//    rise): the sum stops at f_K <= 2^-60 if r_K+1 <= 1 and f_n-1 = (P n /
//    y)^2 <= 2^-60 (y = x/2; P within 1.01 (2n + 1) u, so (1 + 2^-40)
//    covers the square), with the rest, f_K included, below (n - K)
//    max(f_K, f_n-1); else every term is summed.
// G, in the units of L: G / L = pi n P G = n P^2 (2 ln(y) T - H) =: c, with
// T = sum t_k = J_n / P, t_k = t_k-1 (-s) / (k (n + k)), and H = sum h_k
// t_k, h_k = psi(k+1) + psi(n+k+1) = h_k-1 + 1/k + 1/(n + k), h_0 = H_n -
// 2 gamma (H_n the harmonic number), so Y = -L (F - c).
//  - Bounded where n P^2 g <= 2^-47: |J_n| <= P (DLMF 10.14.4) and |ln y|
//    <= |y - 1/y| / 2; the terms of the second sum are P s^k / (k!
//    (n+1)_k) <= P a^k / k!, a = s / (n + 1), and |psi(k+1) + psi(n+k+1)|
//    <= 1.1546 + ln(n+1) + 2k (|psi(m)| <= 0.5773 + ln m, ln m <= m - 1),
//    ln(n+1) <= 4.16 for n <= 63, so the sum over k is <= e^a (5.315 +
//    2a) (sum_k k a^k / k! = a e^a): below 7.47 for a <= 1/4, 19.9 for a
//    <= 1 and 81 for a <= 2.12 (the wider range, kYSeriesWideMaxRatio).  So
//    |c| <= n P^2 g, g = |y - 1/y| + 7.47, 19.9 or 81.  (The threshold
//    keeps that part of the bound below 2^-47 of F, a little under the
//    rest of the fast bound, about 2^-46 of it.)
//  - Otherwise summed: h_k > 0 for n >= 11 (h_0 >= H_11 - 1.1545 > 1.8)
//    and increases; the terms t_k alternate, and once q = s / ((K+1) (n +
//    K + 1)) <= 1/2 every later ratio is <= q too, so the rest of T is
//    below |t_K| and that of H below |t_K| (h_K + 4) (h_j <= h_K + 2 (j -
//    K)/(K + 1), sum_m m 2^-m = 2); the sum stops at the first K where q
//    <= 1/2 and n P^2 |t_K| (2 |ln y| + h_K + 4), the rest's share of c,
//    is at most 2^-56 (at most kYSeriesGTerms terms; the method declines
//    otherwise, which the ranges here never reach).  Roundings: with r_k
//    = 1/(k (n + k)) rounded once, t_k 3.03 k u (three roundings a
//    step); H_n (a binary64 sum) 2n u of H_n <= 1.65 h_0, so h_0 (3.3 n +
//    1) u; each step of h adds (n + 2k) r_k, within 2.01 u, and rounds, so
//    h_k (3.3 n + k + 3.01) u; h_k t_k one more; the sums K u of their
//    absolute sums: T within 4.03 K u of sum |t_k|, H within (3.3 n +
//    5.03 K + 4.01) u of sum |h_k t_k|.  With B = 2 |ln y| sum |t_k| + sum
//    |h_k t_k|, ln y within elem, the product and the difference 2u of B,
//    n P^2 within (4.04 n + 4.02) u and the last product u: |error of c|
//    <= n P^2 (B ((7.4 n + 10 K + 13) u + elem) + |t_K| (2 |ln y| + h_K +
//    4)).
// L: P within 1.01 (2n + 1) u, n P, 1/(n P) and the product by 1/pi (hi
// word, 0.56 u) one rounding each: 1.01 (2n + 5) u.  F - c and -L (F - c)
// round once each.
inline constexpr std::uint32_t kYSeriesMinOrder = 11;
inline constexpr int kYSeriesGTerms = 40;
// The wider range: every order the turning method (bessel/turning.h)
// serves, up to x = 0.42 n, past the turning method's lower edge at each
// of them (zeta = 1 or rho = 30.5 below x = n: x <= 0.413 n).  There a =
// s/(n + 1) <= 0.0441 n^2 / (n + 1) <= 2.12, so |t_k| <= a^k / k! is below
// 2^-45 by k = 22, with q <= 1/2, and n P^2 <= 2^-20 (at nu = 11, x = 0.42
// nu; less beyond) with 2 |ln y| + h_k + 4 <= 20 make the stopping test
// hold by then.
inline constexpr std::uint32_t kYSeriesWideMaxOrder = 49;
inline constexpr double kYSeriesWideMaxRatio = 0.42;

// True when y_series_fast below answers (its range; the summed G's
// stopping test is always met there), so that the kernels can send the
// other inputs to another method first.
inline bool y_series_fast_applies(std::uint32_t n, double x) noexcept {
  if (n < kYSeriesMinOrder || n > kSeriesMaxOrder || !(x >= 0x1p-8)) return false;
  return x * x <= n - 1.0 || (n <= kYSeriesWideMaxOrder && x <= kYSeriesWideMaxRatio * n);
}

// G / L = c summed (see above): c and its error bound; false if the terms
// do not fall fast enough.  Out of line and cold: the inputs that need it
// are few (orders below about 30 next to the range's end).
[[gnu::noinline, gnu::cold]] inline bool y_series_g(std::uint32_t n, double y, double s, double np2, double& c,
                                         double& c_err) noexcept {
  constexpr double u = precision<double>::u, elem = precision<double>::elem;
  const double nd = n;
  const double lny = log(y), al2 = 2.0 * std::fabs(lny);
  const double scale = np2 * (1 + 0x1p-40);
  // H_n summed (two roundings a step, positive terms: within 2n u of it).
  double hn = 0.0;
  for (double j = 1.0; j <= nd; j += 1.0) hn += 1.0 / j;
  double t = 1.0, h = hn - 2.0 * kEulerGamma.hi, tsum = 1.0, hsum = h, at = 1.0, ah = h;
  double k = 1.0;
  for (;; k += 1.0) {
    if (k > kYSeriesGTerms) return false;
    // 1/(k (n + k)) once: t's factor and h's increment (n + 2k)/(k (n + k)).
    const double r = 1.0 / (k * (nd + k));
    t = t * (-s * r);
    h = h + (nd + 2.0 * k) * r;
    const double ht = h * t;
    tsum += t;
    hsum += ht;
    at += std::fabs(t);
    ah += std::fabs(ht);
    if (scale * std::fabs(t) * (al2 + h + 4.0) <= 0x1p-56 && s <= 0.5 * (k + 1.0) * (nd + k + 1.0)) break;
  }
  const double b = al2 * at + ah;
  c = np2 * (2.0 * lny * tsum - hsum);
  c_err = (np2 * b * ((7.4 * nd + 10.0 * k + 13.0) * u + elem) + scale * std::fabs(t) * (al2 + h + 4.0)) * (1 + 0x1p-40);
  return true;
}

inline bool y_series_fast(std::uint32_t n, double x, bounded<double>& out) noexcept {
  constexpr double u = precision<double>::u;
  if (!y_series_fast_applies(n, x)) return false;
  const double y = 0.5 * x, s = y * y;
  const double p = series_prefactor(n, x);
  const double np2 = n * p * p;
  const double nd = n;
  double f = 1.0, sum = 1.0, weighted = 0.0, tail = 0.0;
  double k = 1.0;  // a counter in binary64 (exact): the loop needs no conversions
  // f_n-1 = P_n-1^2 for the stopping test beyond x^2 = n - 1 (below, the
  // terms only fall: 0 stands in for it).
  const double p1 = p * nd / y, last = s <= 0.25 * (nd - 1.0) ? 0.0 : p1 * p1 * (1 + 0x1p-40);
  const bool may_stop = last <= 0x1p-60;
  for (; k < nd; k += 1.0) {
    f = f * (s / (k * (nd - k)));
    if (f <= 0x1p-60 && may_stop && s <= (k + 1.0) * (nd - k - 1.0)) {
      tail = (nd - k) * (f > last ? f : last);
      break;
    }
    sum += f;
    weighted += k * f;
  }
  const double e_f = (2.02 * u * weighted + k * u * sum + tail) * (1 + 0x1p-40);
  // c and its bound in the units of L.
  double c = 0.0, e_c;
  const double a = s / (nd + 1.0);  // one rounding: the constants have room for it
  const double g_scale = std::fabs(y - 1.0 / y) + (a <= 0.25 ? 7.47 : a <= 1.0 ? 19.9 : 81.0);
  if (np2 * g_scale <= 0x1p-47) {
    e_c = np2 * g_scale * (1 + 0x1p-40);
  } else if (!y_series_g(n, y, s, np2, c, e_c)) {
    return false;
  }
  const double d = sum - c;
  const double e_d = (e_f + e_c + u * std::fabs(d)) * (1 + 0x1p-40);
  const double l = kInvPi.hi * (1.0 / (n * p));
  const double rel_l = 1.01 * (2.0 * n + 5.0) * u;
  out.v = -(l * d);
  out.err = (l * (rel_l * (std::fabs(d) + e_d) + e_d) + u * std::fabs(out.v)) * (1 + 0x1p-40);
  // Beyond the binary32 range: the contract's huge value (methods.h).
  if (-out.v - out.err > 0x1p130) out = {-0x1p131, 0.0};
  return true;
}

}  // namespace besself::detail::small_order
