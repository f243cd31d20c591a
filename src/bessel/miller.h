// SPDX-License-Identifier: MIT
// Miller's backward recurrence (DLMF 3.6(iii), 10.74(iv)) for J_n, n > x or
// below Hankel's thresholds, in both number types: normalised by the sum rule
// 1 = J_0 + 2 sum J_2k (10.12.4), or by Hankel's J_0, J_1 for large x.  The
// sweep also accumulates Neumann's sums for Y_0, Y_1 (bessel/neumann.h).
// Facts F1-F4: bessel/recurrence_bounds.h; error propagation in a
// three-term recurrence: bessel/small_order.cpp.
//
// Start index.  With m = max(n, floor(x)) (so m + 1 > x), F3 gives
// J_N+1 <= J_m / q with q = prod_{k=m}^{N} 1/r_k bounded below, and J_m <= 1
// (J_m = J_n when n > x).  Starting from p_N+1 = 0, p_N = 1 the backward
// recurrence yields exactly (F2)
//   p_k = lambda (J_k - rho Y_k),   lambda = -(pi x/2) Y_N+1,
//   rho = J_N+1 / Y_N+1,  |rho| <= (pi x/2) J_N J_N+1 (F2, F3: tiny),
// and |rho Y_k| <= J_N+1 M_k / |Y_N+1| <= 1.01 J_N+1 (F1: M_k <= M_N+1).
// The sum rule gives S = p_0 + 2 sum p_2j = lambda (1 - tau) with
//   |tau| <= 2 sum_{2j > N} J_2j + |rho| |Y_0 + 2 sum_{2j<=N} Y_2j|
//         <= (2 tf + 1.01 (N + 1)) J_N+1,   tf = 1/(1 - x/(2(N+2) - x)),
// the tail being geometric by F3 (ratio <= x/(2(N+2) - x)) and every
// |Y_k| <= M_N+1 <= 1.01 |Y_N+1|.
// N is about the first index at which q target >= g (N + 8), g = 1 when n > x
// (relative to J_n) and 1.32 max(1, sqrt(x)) otherwise (relative to the
// envelope, M_n >= 0.76/max(1, sqrt(x)) by F1).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bessel/recurrence_arith.h"
#include "bessel/recurrence_bounds.h"
#include "bessel/recurrence_tables.h"
#include "fp/bounded.h"
#include "fp/dd.h"
#include "fp/precision.h"

namespace besself::detail::small_order {

// The start index: the first k >= m, stepping by two, with
// (q target)^2 >= g2 (k + 8)^2, q = prod_{j=m}^{k-1} 1/r_j bounded below
// (inverse_ratio_lo, and at most 2^12 roundings of the product: the factor
// 1 - 2^-40).  Returns N = k - 1 made even (J_N+1 <= J_m / q) and q.
struct miller_start {
  std::uint32_t N;
  double q;
};

// 1/r_k >= 2(k+1)/x - x/(2(k+2) - x) (F3), evaluated downwards: the two
// terms err by <= u each (relative), hence the subtracted (a + b) 2^-51.
constexpr double inverse_ratio_lo(std::uint32_t k, double x) {
  const double a = 2.0 * (k + 1) / x, b = x / (2.0 * (k + 2) - x);
  return (a - b) - (a + b) * 0x1p-51;
}

template <class T>
constexpr miller_start find_start(std::uint32_t m, double x, double g2) {
  double q = 1.0;
  std::uint32_t k = m;
  for (;;) {
    const double t = q * recurrence_budget<T>::target, kk = k + 8.0;
    if (t * t >= g2 * kk * kk) break;
    q *= inverse_ratio_lo(k, x) * inverse_ratio_lo(k + 1, x);
    k += 2;
  }
  std::uint32_t N = k - 1;
  N += N & 1;  // even (J_N+2 <= J_N+1 keeps the bound)
  if (N < 2) N = 2;
  return {N, q * (1.0 - 0x1p-40)};
}

// For n <= x, 1 <= x < 36 the start depends on floor(x) and x only, and
// the search at x = i + 1 (with m = i) serves all x in [i, i + 1): every
// factor 2(j+1)/x - x/(2(j+2) - x) decreases in x and g2 = 1.32^2 x
// increases.
template <class T>
struct start_table {
  miller_start e[36]{};
  constexpr start_table() {
    for (std::uint32_t i = 1; i < 36; ++i) e[i] = find_start<T>(i, i + 1.0, 1.7424 * (i + 1.0));
  }
};
template <class T>
inline constexpr start_table<T> kStartTable{};

// Neumann's weights (-1)^j/j and (-1)^j (1/j + 1/(j+1)), from the tables
// (within 2^-106) or, beyond them, computed (one or two divisions).
template <class T>
inline T neumann_weight(const dd (&table)[129], std::uint32_t j, bool second) noexcept {
  if (j <= 128) return coefficient<T>(table[j]);
  T w = T(1.0) / static_cast<double>(j);
  if (second) w = w + T(1.0) / static_cast<double>(j + 1);
  return (j & 1) ? T(0.0) - w : w;
}

// The sum rule's normalisation S = p_0 + 2 s2 and the errors common to all
// normalised values p_k / S.
//
// Local errors.  Steps i < K (at most K - 1 of them) count as in the
// general analysis: e_rec in each p_k's scale.  A step i >= K (i - 1 > x,
// i > n) injects d_i <= step (|p_i-1| + 2|p_i+1|) <= 3 step lambda J_i-1
// into p_i-1, which reaches every p_k, k < i, as a_i J_k + b_i Y_k with
// a_i = (pi x/2) Y_i d_i, b_i = (pi x/2) J_i d_i (F2): |a_i| <= 3 step P_i
// lambda and |b_i| <= 3 step P_i lambda J_i / |Y_i|, P_i = (pi x/2)
// J_i-1 |Y_i| <= W (F5: i >= floor(x) + 2).  The a part scales all the outputs (J_n, the Neumann
// sums) and the part of S below i alike, so only S_high,i = 2 sum_{2j>=i}
// |p_2j| escapes the scaling: relative error <= 3 step W S_high,i / S.  The
// b part adds b_i Y_k: to S at most |b_i| (i + 1) 1.5 |Y_i| (|Y_k| <= M_k <=
// M_i <= 1.5 |Y_i|, F1 and J_i <= |Y_i| by F5), to J_n at most |b_i| 1.01 |Y_i|: <= 4.5 step W
// (i + 2) J_i relative.  These are e_high, common to all outputs.
template <class T>
struct miller_scale {
  T S{};
  double W, e_rec, sigma, beta, tf, eta, grow;
};

// What the backward sweep leaves: p_0, p_1, p_n, the even sum s2 =
// sum_{j>=1} p_2j, Neumann's sums a0, a1 (want_y only), and the sums the
// error analysis needs (see miller_scale).
template <class T>
struct miller_sweep {
  std::uint32_t N, K;
  double q;
  T p0{}, p1{}, pn{}, s2{}, a0{}, a1{};
  double abs_p = 0.0, abs_hi = 0.0;  // sum |p_2j| over all j >= 1, over 2j > x
  // Steps i >= K: acc_a = sum_i S_high,i, acc_b = sum_i (i + 2) |p_i|,
  // acc_c = sum_i |p_i|.
  double acc_a = 0.0, acc_b = 0.0, acc_c = 0.0;
};

template <class T>
miller_scale<T> scale_of(const miller_sweep<T>& w, double x) {
  using E = recurrence_budget<T>;
  const std::uint32_t fx = static_cast<std::uint32_t>(x), N = w.N;
  miller_scale<T> c;
  c.S = w.p0 + w.s2 * 2.0;
  c.W = amplification(x);
  c.e_rec = 6.0 * E::step * c.W * std::min(w.K, N);
  // Scales s_k <= 1 for every k (|J_k| <= 1; M_k <= 0.91 for k <= x, x >= 1).
  // The sum's scale sigma = sum of s_k over the terms of S: s_0 <= 1, the
  // 2j <= x terms (x >= 1) 2 M_2j <= 2 M_max, M_max = envelope_bound(floor x)
  // (F1), and the 2j > x terms 2 J_2j <= 2 |p_2j|/|S| (1 + 2^-40).
  const double m_max = std::fmin(1.0, envelope_bound(fx, x));
  c.sigma = 1.0 + (x >= 1.0 ? (fx + 2.0) * m_max : 0.0) + 2.01 * w.abs_hi / mag(c.S);
  c.beta = 1.0 / w.q;  // J_N+1 bound relative to J_m <= 1
  c.tf = (2.0 * N + 4.0 - x) / (2.0 * N + 4.0 - 2.0 * x);
  const double tau = (2.0 * c.tf + 1.01 * (N + 1.0)) * c.beta;
  // Relative error of S / lambda, with the rounding of the sum itself.  It
  // is common to all the normalised values p_k / S.
  const double e_high = E::step * c.W * (3.0 * w.acc_a + 4.5 * w.acc_b) / mag(c.S) * (1.0 + 0x1p-40);
  c.eta = tau + (c.e_rec + E::add * (N / 2.0 + 2.0)) * c.sigma + E::add * (N / 2.0 + 2.0) * w.abs_p / mag(c.S) +
          e_high;
  c.grow = 1.0 / (1.0 - 2.0 * c.eta);  // 1/(1 - eta) and second order
  return c;
}


// The sweep from p_N+1 = 0, p_N = 1 down to p_0, two steps per iteration:
// b = p_k (k even), a = p_k+1.
template <class T, bool want_y>
miller_sweep<T> sweep_down(std::uint32_t n, double x, const miller_start& st) {
  const std::uint32_t N = st.N;
  const std::uint32_t fx = static_cast<std::uint32_t>(x);
  const std::uint32_t K = std::max(fx + 2, n + 1);
  T two_x;
  two_over(x, two_x);
  const auto ck = coefficients(two_x);
  // Accumulated in locals, not in the returned struct, so that they stay in
  // registers.
  T a = T(0.0), b = T(1.0);
  T s2 = T(0.0), a0 = T(0.0), a1 = T(0.0), pn = T(0.0);
  double abs_p = 0.0, abs_hi = 0.0, acc_a = 0.0, acc_b = 0.0, acc_c = 0.0;
  for (std::uint32_t kk = N; kk >= 2; kk -= 2) {
    const std::uint32_t j = kk / 2;
    s2 = s2 + b;
    abs_p += mag(b);
    if (kk > x) abs_hi = abs_p;
    if constexpr (want_y) a0 = a0 + b * neumann_weight<T>(kNeumann0, j, false);
    if (kk == n) pn = b;
    T odd = step_of(ck(kk), b, a);           // p_kk-1
    T even = step_of(ck(kk - 1.0), odd, b);  // p_kk-2
    if (kk - 1 == n) pn = odd;
    if (kk >= K) {
      // Steps kk (making p_kk-1) and kk - 1, S_high = 2 sum_{2j >= kk} |p_2j|.
      const double two_steps = kk - 1 >= K ? 2.0 : 1.0;
      acc_a += two_steps * 2.0 * abs_p;
      acc_b += (kk + 2.0) * mag(b) + (kk + 1.0) * mag(odd);
      acc_c += mag(b) + mag(odd);
    }
    // p_kk-1 = p_2j'+1 with j' = j - 1.
    if constexpr (want_y) if (j >= 2) a1 = a1 + odd * neumann_weight<T>(kNeumann1, j - 1, true);
    a = odd;
    b = even;
  }
  if (n == 0) pn = b;
  return {N, K, st.q, b, a, pn, s2, a0, a1, abs_p, abs_hi, acc_a, acc_b, acc_c};
}

// The values of J_0, J_1, Y_0, Y_1 from Hankel's expansion, for the
// normalisation of Miller's sequence when x is past Hankel's threshold.
template <class T>
struct hankel01 {
  bounded<T> j0, j1, y0, y1;
};

// J_n for n > x normalised by Hankel's J_0, J_1 instead of the sum rule:
// lambda' = (p_0 J_0 + p_1 J_1)/(J_0^2 + J_1^2), J_n = p_n / lambda'.
// With p_k = (lambda - alpha_k) J_k + B_k Y_k (alpha_k, B_k the sums of the
// a and b parts of the local errors above k, see miller_scale) the a parts
// above n cancel, those of the steps 1 .. n leave <= 3 step W each; the b
// parts of the steps 1 .. n + 1 (<= 3 step W lambda each) reach lambda'
// through (|Y_0 J_0| + |Y_1 J_1|)/(J_0^2 + J_1^2) <= (|Y_0| + |Y_1|)/rj,
// those above n (<= 3 step W^2 lambda J_i in Y_n terms) reach J_n with
// |Y_n|/|Y_i| <= 1 and lambda' with the same factor.  The truncation
// (|rho Y_k| <= 1.01 J_N+1 <= 1.01 J_n/q, m = n) adds 1.01/q to J_n and
// 2.02/(q rj) to lambda', Hankel's errors (e_J0 + e_J1)/rj.  No sum of
// oscillating terms enters, unlike the sum rule.
template <class T>
bounded<T> jn_by_hankel(std::uint32_t n, const miller_sweep<T>& w, double W, const hankel01<T>& hk) {
  using E = recurrence_budget<T>;
  const double q = w.q;
  const T num = w.p0 * hk.j0.v + w.p1 * hk.j1.v;
  const T den = hk.j0.v * hk.j0.v + hk.j1.v * hk.j1.v;
  const T lam = num / den;
  bounded<T> jn;
  jn.v = w.pn / lam;
  const double rj = std::sqrt(to_double(den)) * (1.0 - 0x1p-40) - (hk.j0.err + hk.j1.err);
  const double ys = mag(hk.y0.v) + mag(hk.y1.v) + hk.y0.err + hk.y1.err;
  const double above = w.acc_c / mag(lam);  // sum_{i>n} J_i (1 + o(1))
  const double rel = (3.0 * E::step * W * ((n + 1.0) + ((n + 2.0) + W * above) * ys / rj + W * w.acc_c / mag(w.pn)) +
                      1.01 / q + 2.02 / (q * rj) + 1.01 * (hk.j0.err + hk.j1.err) / rj + 8.0 * E::mul +
                      2.0 * E::div) *
                     (1.0 + 0x1p-30);
  jn.err = mag(jn.v) * rel / (1.0 - 2.0 * rel);
  return jn;
}

// J_n = p_n / S by the sum rule.
template <class T>
bounded<T> jn_by_sum_rule(std::uint32_t n, double x, const miller_sweep<T>& w, const miller_scale<T>& c) {
  using E = recurrence_budget<T>;
  bounded<T> jn;
  jn.v = w.pn / c.S;
  const double ajn = mag(jn.v);
  if (n > x) {
    jn.err = ajn * (c.e_rec + c.eta + 1.01 * c.beta + E::div) * c.grow * c.grow;
  } else {
    double sn = x < 1.0 ? ajn * c.grow : std::fmax(ajn * c.grow, envelope_bound(n, x));
    jn.err = (c.e_rec * sn + 1.01 * c.beta + ajn * c.grow * (c.eta + E::div)) * c.grow;
  }
  return jn;
}

// The sweep for J_n (and, with want_y, Neumann's sums) at the start index
// of g = 1 when n > x, 1.32 max(1, sqrt(x)) otherwise (1.32^2 = 1.7424).
// The drivers call Miller only below Hankel's thresholds (x < 35) or for
// n > x (x < 1000); x < 4096 is the caller's to check.
template <class T, bool want_y>
miller_sweep<T> miller_sweep_for(std::uint32_t n, double x) {
  const std::uint32_t fx = static_cast<std::uint32_t>(x);
  const std::uint32_t m = n > fx ? n : fx;
  const bool relative = n > x;
  miller_start st;
  if (!relative && x >= 1.0 && x < 36.0) st = kStartTable<T>.e[fx];
  else st = find_start<T>(m, x, relative ? 1.0 : 1.7424 * (x > 1.0 ? x : 1.0));
  return sweep_down<T, want_y>(n, x, st);
}

// J_n by Miller's algorithm, normalised by Hankel's J_0, J_1 when given and
// n > x, else by the sum rule.  Were Hankel ever to refuse a large x, an
// infinite bound makes the rounding test fail instead of the index
// overflowing.  Flattened: the sweep, its error terms and the
// normalisation compile as one function, their values kept in registers
// (about 3% of the cost at small orders).
template <class T>
[[gnu::flatten]] bounded<T> miller_j(std::uint32_t n, double x, const hankel01<T>* h01 = nullptr) {
  if (!(x < 4096.0)) return {T(0.0), std::numeric_limits<double>::infinity()};
  const miller_sweep<T> w = miller_sweep_for<T, false>(n, x);
  const miller_scale<T> c = scale_of(w, x);
  if (h01 != nullptr && n > x) return jn_by_hankel(n, w, c.W, *h01);
  return jn_by_sum_rule(n, x, w, c);
}

}  // namespace besself::detail::small_order
