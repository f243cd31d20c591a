// J_n and Y_n for n <= kRecurrenceMaxOrder and every finite x > 0, written
// once for both number types T (double: fast path, dd: slow path).
//
// Methods, by region (facts F1-F4 in small_order_bounds.h):
//  - J_n, n > x, with Siegel's bound below 2^-152: the contract's tiny value.
//  - Fast path only, x < 32: J_0, J_1, Y_0, Y_1 from their piecewise
//    polynomials (bessel/bessel01.h), then forward for Y_n, and for J_n
//    while n <= x.
//  - J_0, J_1, J_2 for x <= 1: power series (DLMF 10.2.2), leading term
//    1, x/2, x^2/8 exact, so that results next to a binary32 value keep the
//    sign of their correction.
//  - Large x against n^2: Hankel's expansion directly (bessel/hankel.h).
//  - x past Hankel's threshold for orders 0 and 1: J_0, J_1, Y_0, Y_1 from
//    it, then the forward recurrence (DLMF 10.6.1) for Y_n, and for J_n
//    while n <= x (forward recursion of the minimal solution is stable only
//    there, DLMF 3.6(ii)).
//  - Otherwise Miller's backward recurrence (DLMF 3.6(iii), 10.74(iv))
//    normalised by 1 = J_0 + 2 sum J_2k (10.12.4); for Y it also gives Y_0,
//    Y_1 by Neumann's series (A&S 9.1.88, 9.1.89 with n = 1):
//      (pi/2) Y_0 = (ln(x/2) + gamma) J_0 - 2 sum_{k>=1} (-1)^k J_2k / k,
//      (pi/2) Y_1 = -J_0/x + (ln(x/2) + gamma - 1) J_1
//                   - sum_{k>=1} (-1)^k (1/k + 1/(k+1)) J_{2k+1},
//    (both checked against MPFR), then Y_n forward.
//
// Error propagation in a three-term recurrence (linear theory, e.g. Wimp,
// "Computation with recurrence relations", 1984): a local error d injected
// at index k reaches index j as d G(j, k) with
// |G(j, k)| = (pi x/2) |J_j Y_k' - Y_j J_k'| (F2), k' the neighbour index.
// A step's local error is <= step (|c_k y_k| + |y_k-1|) (small_order_arith.h).
// In the oscillatory range (k <= x, c_k <= 2) that is <= 3 step M_k and
// |G| <= pi x M_j M_k, so it reaches j as <= 6 step W M_j (F1).  Past x,
// where J decreases and Y grows (F3), the relative local error is <= 3 step
// and the relative amplification is <= 2 P_k, P_k = (pi x/2) J_k |Y_k+1|;
// P_k <= W is the one step taken from the asymptotics rather than proven:
// P is about 0.54 x^(1/3) at k = x (DLMF 10.19.8) and, by F2,
// P_k = 1/(1 - J_k+1 |Y_k| / (J_k |Y_k+1|)) falls to 1 beyond; MPFR
// checks P_k <= W itself for x up to 1000 (largest P_k/W 0.88, at x = 1)
// and every bound built on it (tests/small_order).  Every step thus adds <= 6 step W
// to the error measured in the result's scale s_j: M_j where j <= x, |J_j|
// (Miller) or |Y_j| (forward) where j > x.  W is the amplification() bound.
// Miller's analysis below refines this for the steps above x and n, whose
// errors mostly scale all outputs alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "bessel/bessel01.h"
#include "bessel/hankel.h"
#include "bessel/small_order_arith.h"
#include "bessel/small_order_bounds.h"
#include "bessel/small_order_constants.h"
#include "fp/dd.h"
#include "fp/round.h"

namespace besself::detail::small_order {

// An approximation in T with an absolute error bound.
template <class T>
struct value {
  T v{};
  double err = 0.0;
};

inline bool hankel(std::uint32_t nu, double x, value<double>& j, value<double>& y) noexcept {
  approx a, b;
  if (!hankel_fast(nu, x, a, b)) return false;
  j = {a.v, a.err};
  y = {b.v, b.err};
  return true;
}
inline bool hankel(std::uint32_t nu, double x, value<dd>& j, value<dd>& y) noexcept {
  approx_dd a, b;
  if (!hankel_slow(nu, x, a, b)) return false;
  j = {a.v, a.err};
  y = {b.v, b.err};
  return true;
}

// Below Hankel's thresholds for orders 0 and 1 (17.8, 34.9, bessel/hankel.h)
// asking is useless; above them it always accepts, but a refusal is handled.
template <class T>
constexpr double kHankelLow = sizeof(T) == sizeof(double) ? 17.5 : 34.5;
// Hankel for order n itself is worth trying above about 0.25 n^2 (fast) or
// 0.31 n^2 (slow) plus the order-0 threshold: a heuristic, refusals cost
// only time.
template <class T>
inline bool try_hankel_direct(std::uint32_t n, double x) noexcept {
  double nn = static_cast<double>(n) * n;
  return sizeof(T) == sizeof(double) ? x >= 17.5 + 0.24 * nn : x >= 34.5 + 0.3 * nn;
}

// ---------------------------------------------------------------------------
// Power series (DLMF 10.2.2) for n <= 2, 0 < x <= 1:
//   J_n(x) = P (1 + S),  P = (x/2)^n / n! in {1, x/2, x^2/8} (exact: x^2 has
//   at most 48 bits), S = sum_{k>=1} t_k, t_k = t_{k-1} (-s) / (k (n+k)),
//   s = x^2/4 <= 1/4 exact.
// |t_k/t_{k-1}| <= 1/8: the terms alternate and decrease, so the remainder
// after the last term kept is below the next one.  t_k errs by <= k term
// (relative); each partial sum by add.  The result P + P S is formed so that
// its error is relative to P S (see below), not to P.
template <class T>
value<T> j_series(std::uint32_t n, double x) {
  using E = eps<T>;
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
  value<T> r;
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

// ---------------------------------------------------------------------------
// Miller's algorithm.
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
template <class T>
struct miller_out {
  value<T> jn;      // J_n
  value<T> y0, y1;  // with want_y only
  T j0{}, j1{};
  double e_all = 0.0;  // error bound of every J_k, k <= N (want_y only)
  double eta = 0.0;    // relative error common to y0 and y1, not in their err
};

// Neumann's weights (-1)^j/j and (-1)^j (1/j + 1/(j+1)), from the tables
// (within 2^-106) or, beyond them, computed (one or two divisions).
template <class T>
inline T neumann_weight(const dd (&table)[129], std::uint32_t j, bool second) noexcept {
  if (j <= 128) {
    if constexpr (sizeof(T) == sizeof(double)) return table[j].hi;
    else return table[j];
  }
  T w = T(1.0) / static_cast<double>(j);
  if (second) w = w + T(1.0) / static_cast<double>(j + 1);
  return (j & 1) ? T(0.0) - w : w;
}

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
    const double t = q * eps<T>::target, kk = k + 8.0;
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

// The values of J_0, J_1, Y_0, Y_1 from Hankel's expansion, for the
// normalisation of Miller's sequence when x is past Hankel's threshold.
template <class T>
struct hankel01 {
  value<T> j0, j1, y0, y1;
};

template <class T, bool want_y>
miller_out<T> miller(std::uint32_t n, double x, const hankel01<T>* h01 = nullptr) {
  using E = eps<T>;
  miller_out<T> out;
  // The drivers call Miller only below Hankel's thresholds (x < 35) or for
  // n > x (x < 1000); were Hankel ever to refuse a large x, an infinite
  // bound makes the rounding test fail instead of the index overflowing.
  if (!(x < 4096.0)) {
    out.jn.err = out.y0.err = out.y1.err = std::numeric_limits<double>::infinity();
    return out;
  }
  const std::uint32_t fx = static_cast<std::uint32_t>(x);
  const std::uint32_t m = n > fx ? n : fx;
  const bool relative = n > x;
  // g = 1 when n > x, 1.32 max(1, sqrt(x)) otherwise (1.32^2 = 1.7424).
  miller_start st;
  if (!relative && x >= 1.0 && x < 36.0) st = kStartTable<T>.e[fx];
  else st = find_start<T>(m, x, relative ? 1.0 : 1.7424 * (x > 1.0 ? x : 1.0));
  const std::uint32_t N = st.N;
  const double q = st.q;

  T two_x;
  two_over(x, two_x);
  const auto ck = coefficients(two_x);
  // Backward sweep, two steps per iteration: b = p_k (k even), a = p_k+1.
  T a = T(0.0), b = T(1.0);
  T s2 = T(0.0), a0 = T(0.0), a1 = T(0.0), pn = T(0.0);
  double abs_p = 0.0, abs_hi = 0.0;  // sum |p_2j| over all j >= 1, over 2j > x
  // Steps i >= K (see the error analysis below): acc_a = sum_i S_high,i,
  // acc_b = sum_i (i + 2) |p_i|, acc_c = sum_i |p_i|.
  const std::uint32_t K = std::max(fx + 2, n + 1);
  double acc_a = 0.0, acc_b = 0.0, acc_c = 0.0;
  for (std::uint32_t kk = N; kk >= 2; kk -= 2) {
    const std::uint32_t j = kk / 2;
    s2 = s2 + b;
    abs_p += mag(b);
    if (kk > x) abs_hi = abs_p;
    if constexpr (want_y) a0 = a0 + b * neumann_weight<T>(kNeumann0, j, false);
    if (kk == n) pn = b;
    T odd = step_of(ck(kk), b, a);         // p_kk-1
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
  // Now b = p_0, a = p_1.
  if (n == 0) pn = b;
  T S = b + s2 * 2.0;

  // Local errors.  Steps i < K (at most K - 1 of them) count as in the
  // general analysis: e_rec in each p_k's scale.  A step i >= K (i - 1 > x,
  // i > n) injects d_i <= step (|p_i-1| + 2|p_i+1|) <= 3 step lambda J_i-1
  // into p_i-1, which reaches every p_k, k < i, as a_i J_k + b_i Y_k with
  // a_i = (pi x/2) Y_i d_i, b_i = (pi x/2) J_i d_i (F2): |a_i| <= 3 step P_i
  // lambda and |b_i| <= 3 step P_i lambda J_i / |Y_i|, P_i = (pi x/2)
  // J_i-1 |Y_i| <= W.  The a part scales all the outputs (J_n, the Neumann
  // sums) and the part of S below i alike, so only S_high,i = 2 sum_{2j>=i}
  // |p_2j| escapes the scaling: relative error <= 3 step W S_high,i / S.  The
  // b part adds b_i Y_k: to S at most |b_i| (i + 1) 1.5 |Y_i| (|Y_k| <= M_k <=
  // M_i <= 1.5 |Y_i|, F1), to J_n at most |b_i| 1.01 |Y_i|: <= 4.5 step W
  // (i + 2) J_i relative.  These are e_high, common to all outputs.
  const double W = amplification(x);
  const double e_rec = 6.0 * E::step * W * std::min(K, N);
  // Scales s_k <= 1 for every k (|J_k| <= 1; M_k <= 0.91 for k <= x, x >= 1).
  // The sum's scale sigma = sum of s_k over the terms of S: s_0 <= 1, the
  // 2j <= x terms (x >= 1) 2 M_2j <= 2 M_max, M_max = envelope_bound(floor x)
  // (F1), and the 2j > x terms 2 J_2j <= 2 |p_2j|/|S| (1 + 2^-40).
  const double m_max = std::fmin(1.0, envelope_bound(fx, x));
  const double sigma = 1.0 + (x >= 1.0 ? (fx + 2.0) * m_max : 0.0) + 2.01 * abs_hi / mag(S);
  const double beta = 1.0 / q;  // J_N+1 bound relative to J_m <= 1
  const double tf = (2.0 * N + 4.0 - x) / (2.0 * N + 4.0 - 2.0 * x);
  const double tau = (2.0 * tf + 1.01 * (N + 1.0)) * beta;
  // Relative error of S / lambda, with the rounding of the sum itself.  It
  // is common to all the normalised values p_k / S.
  const double e_high = E::step * W * (3.0 * acc_a + 4.5 * acc_b) / mag(S) * (1.0 + 0x1p-40);
  const double eta = tau + (e_rec + E::add * (N / 2.0 + 2.0)) * sigma +
                     E::add * (N / 2.0 + 2.0) * abs_p / mag(S) + e_high;
  const double grow = 1.0 / (1.0 - 2.0 * eta);  // 1/(1 - eta) and second order

  if (h01 != nullptr && relative) {
    // Normalised by Hankel's J_0, J_1 instead of the sum rule:
    // lambda' = (p_0 J_0 + p_1 J_1)/(J_0^2 + J_1^2), J_n = p_n / lambda'.
    // With p_k = (lambda - alpha_k) J_k + B_k Y_k (alpha_k, B_k the sums
    // of the a and b parts of the local errors above k, see e_high) the a
    // parts above n cancel, those of the steps 1 .. n leave <= 3 step W
    // each; the b parts of the steps 1 .. n + 1 (<= 3 step W lambda each)
    // reach lambda' through (|Y_0 J_0| + |Y_1 J_1|)/(J_0^2 + J_1^2) <=
    // (|Y_0| + |Y_1|)/rj, those above n (<= 3 step W^2 lambda J_i in Y_n
    // terms) reach J_n with |Y_n|/|Y_i| <= 1 and lambda' with the same
    // factor.  The truncation (|rho Y_k| <= 1.01 J_N+1 <= 1.01 J_n/q, m = n)
    // adds 1.01/q to J_n and 2.02/(q rj) to lambda', Hankel's errors
    // (e_J0 + e_J1)/rj.  No sum of oscillating terms enters, unlike the sum
    // rule.
    const hankel01<T>& hk = *h01;
    const T num = b * hk.j0.v + a * hk.j1.v;
    const T den = hk.j0.v * hk.j0.v + hk.j1.v * hk.j1.v;
    const T lam = num / den;
    out.jn.v = pn / lam;
    const double rj = std::sqrt(lead(den)) * (1.0 - 0x1p-40) - (hk.j0.err + hk.j1.err);
    const double ys = mag(hk.y0.v) + mag(hk.y1.v) + hk.y0.err + hk.y1.err;
    const double above = acc_c / mag(lam);  // sum_{i>n} J_i (1 + o(1))
    const double rel = (3.0 * E::step * W * ((n + 1.0) + ((n + 2.0) + W * above) * ys / rj + W * acc_c / mag(pn)) +
                        1.01 / q + 2.02 / (q * rj) + 1.01 * (hk.j0.err + hk.j1.err) / rj + 8.0 * E::mul +
                        2.0 * E::div) *
                       (1.0 + 0x1p-30);
    out.jn.err = mag(out.jn.v) * rel / (1.0 - 2.0 * rel);
    return out;
  }
  out.jn.v = pn / S;
  const double ajn = mag(out.jn.v);
  if (relative) {
    out.jn.err = ajn * (e_rec + eta + 1.01 * beta + E::div) * grow * grow;
  } else {
    double sn = x < 1.0 ? ajn * grow : std::fmax(ajn * grow, envelope_bound(n, x));
    out.jn.err = (e_rec * sn + 1.01 * beta + ajn * grow * (eta + E::div)) * grow;
  }
  if constexpr (!want_y) return out;

  // Y_0 and Y_1 by Neumann's series.  Both are linear in the J_k, so the
  // normalisation's error eta (common to all p_k / S) makes a relative error
  // eta in them, kept apart in out.eta: a relative error common to Y_0 and
  // Y_1 stays one in every Y_n of the forward recurrence.  Beyond it each
  // J_k (k <= N) errs by at most e_ind (scales <= 1) plus the rounding of
  // its own division; the series beyond N add <= tf beta (tails of J_2j/j
  // and (1/j + 1/(j+1)) J_2j+1 for 2j > N >= 2).
  const T j0 = b / S, j1 = a / S;
  out.j0 = j0;
  out.j1 = j1;
  const double e_ind = (e_rec + 1.01 * beta) * grow;
  out.e_all = (e_ind + eta + E::div) * grow;
  out.eta = eta * grow;  // |1/(1 - eta) - 1|
  const double h = harmonic_bound(N / 2 + 1);
  const T a0n = a0 / S, a1n = a1 / S;
  // a0, a1 also carry their own summation rounding (<= add per term on
  // partial sums bounded by sum |p_2j|/j <= lambda h sigma) and the
  // products by the weights (mul, and the weights' own rounding e_w: cst
  // for the tables, <= 2 div + add beyond them).
  const double e_w = N > 256 ? 2.0 * E::div + E::add : E::cst;
  const double e_sum = (E::add * (N / 2.0 + 2.0) + E::mul + e_w) * h * sigma * grow;
  // The steps i >= K also perturb the Neumann sums by their terms above i
  // (escaping the a scaling, <= 3 step W S_high,i / S as for S) and by the
  // b parts on the terms below i (<= 4.5 step W J_i (|el| + 2h) |Y|-weights,
  // as for S): e_nh, with el's bound |el| <= |ln(x/2)| + 0.58.
  const double e_nh = E::step * W * (3.0 * acc_a + 4.5 * (2.0 * h + 1.0) * acc_c) / mag(S) * (1.0 + 0x1p-40);
  const double e_a0 = (e_ind * h + tf * beta + e_sum + E::div * mag(a0n) + e_nh) * (1.0 + 0x1p-40);
  const double e_a1 = (2.0 * e_ind * h + tf * beta + 2.0 * e_sum + E::div * mag(a1n) + 2.0 * e_nh) * (1.0 + 0x1p-40);
  // b parts of the steps i >= K on J_0 and J_1 themselves: <= e_b each.
  const double e_b = 4.5 * E::step * W * acc_c / mag(S) * (1.0 + 0x1p-40);
  const double e_j0 = e_ind + E::div * mag(j0) + e_b, e_j1 = e_ind + E::div * mag(j1) + e_b;

  T half_x;
  if constexpr (sizeof(T) == sizeof(double)) half_x = 0.5 * x;
  else half_x = dd(0.5 * x);
  const T ln = log_of(half_x);  // x/2 exact
  T el;
  if constexpr (sizeof(T) == sizeof(double)) el = ln + kEulerGamma.hi;
  else el = ln + kEulerGamma;
  const double aln = mag(ln), ael = mag(el);
  const double e_el = aln * E::log + ael * E::add + E::cst;
  T ctp;
  if constexpr (sizeof(T) == sizeof(double)) ctp = kTwoOverPi.hi;
  else ctp = kTwoOverPi;

  // (pi/2) Y_0 = el J_0 - 2 a0n.
  {
    T t1 = el * j0;
    T t = t1 - a0n * 2.0;
    const double e = ael * e_j0 + e_el * mag(j0) * grow + 2.0 * e_a0 +
                     E::mul * mag(t1) + E::add * mag(t);
    out.y0.v = ctp * t;
    out.y0.err = 0.6367 * e * (1.0 + 0x1p-40) + (E::mul + E::cst) * mag(out.y0.v);
  }
  // (pi/2) Y_1 = -J_0/x + (el - 1) J_1 - a1n.
  {
    T t0 = j0 / x;
    T c = el - 1.0;
    T t1 = c * j1;
    T t = (t1 - t0) - a1n;
    const double e = e_j0 / x + E::div * mag(t0) + mag(c) * e_j1 + (e_el + E::add * mag(c)) * mag(j1) * grow +
                     e_a1 + E::mul * mag(t1) + 2.0 * E::add * (mag(t1) + mag(t0) + mag(a1n));
    out.y1.v = ctp * t;
    out.y1.err = 0.6367 * e * (1.0 + 0x1p-40) + (E::mul + E::cst) * mag(out.y1.v);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Forward recurrence f_k+1 = (2k/x) f_k - f_k-1 from f_0, f_1 (errors e0,
// e1) to f_n.  The initial errors reach n as w = A J + B Y with (F2)
//   |A| <= (pi x/2)(e0 |Y_1| + e1 |Y_0|),  |B| <= (pi x/2)(e0 |J_1| + e1 |J_0|),
// so |w_n| <= (|A| + |B|) M_n (M_n <= 1.5 |Y_n| past the turning point,
// where |J_n| < |Y_n|); the steps add 6 step W s_n each.  For Y past x
// (Y_k < 0 and |Y_k| growing, F3 with the recurrence: |Y_k+1| >=
// (c_k - 1)|Y_k| >= |Y_k| once c_k >= 2 and |Y_k| >= |Y_k-1|), a value
// beyond 2^131 proves |Y_n| > 2^130: huge.
template <class T>
struct forward_out {
  value<T> f;
  bool huge = false;
};

// Upper bounds of |J_0|, |J_1|, |Y_0|, |Y_1|.
struct start_mags {
  double j0, j1, y0, y1;
};

template <class T>
forward_out<T> forward(std::uint32_t n, double x, const value<T>& f0, const value<T>& f1, const start_mags& sm,
                       bool is_y) {
  using E = eps<T>;
  forward_out<T> out;
  T two_x;
  two_over(x, two_x);
  const auto ck = coefficients(two_x);
  T a = f0.v, b = f1.v;
  for (std::uint32_t k = 1; k < n; ++k) {
    T c = step_of(ck(k), b, a);
    a = b;
    b = c;
    if (is_y && mag(b) > 0x1p131 && k >= x) {
      // Relative errors here are far below 2^-20 (the bound below).
      if (mag(b) * (1.0 - 0x1p-20) > mag(a) * (1.0 + 0x1p-20)) {
        out.huge = true;
        return out;
      }
    }
  }
  if (n == 0) {
    out.f = f0;
    return out;
  }
  if (n == 1) {
    out.f = f1;
    return out;
  }
  const double W = amplification(n < x ? n : x);
  const double mn = n <= x ? envelope_bound(n, x) : 1.5 * mag(b) * (1.0 + 0x1p-20);
  const double hx = 1.5707963267948967 * x * (1.0 + 0x1p-50);
  const double coef = hx * (f0.err * (sm.y1 + sm.j1) + f1.err * (sm.y0 + sm.j0));
  out.f.v = b;
  out.f.err = (coef * mn + 6.0 * E::step * W * (n - 1.0) * mn) * (1.0 + 0x1p-40);
  return out;
}

template <class T>
start_mags mags(const value<T>& j0, const value<T>& j1, const value<T>& y0, const value<T>& y1) {
  return {mag(j0.v) + j0.err, mag(j1.v) + j1.err, mag(y0.v) + y0.err, mag(y1.v) + y1.err};
}

// ---------------------------------------------------------------------------
// The drivers.

// J_n(x) or the contract's tiny value (2^-152, err 0) when Siegel's bound
// proves J_n(x) < 2^-152 (ln 2^-152 = -105.358...).
template <class T>
value<T> j_small(std::uint32_t n, double x) {
  if (n > x && n >= 2 && log_siegel_bound(n, x) < -105.36) return {T(0x1p-152), 0.0};
  if constexpr (sizeof(T) == sizeof(double)) {
    // Fast path: J_0, J_1 below 32 from their piecewise polynomials
    // (bessel/bessel01.h), then forward while n <= x.
    if (x < kBessel01MaxX && (n <= 1 || n <= x)) {
      const bessel01_j b = bessel01_j_fast(x);
      const value<double> j0{b.j0.v, b.j0.err}, j1{b.j1.v, b.j1.err};
      if (n == 0) return j0;
      if (n == 1) return j1;
      // Here x >= n >= 2: |Y_0| <= M_0, |Y_1| <= M_1 (F1, envelope_bound).
      const start_mags sm{mag(j0.v) + j0.err, mag(j1.v) + j1.err, envelope_bound(0, x), envelope_bound(1, x)};
      return forward<double>(n, x, j0, j1, sm, false).f;
    }
  }
  if (n <= 2 && x <= 1.0) return j_series<T>(n, x);
  value<T> j, y;
  if (n >= 2 && try_hankel_direct<T>(n, x) && hankel(n, x, j, y)) return j;
  if (n <= x && x >= kHankelLow<T>) {
    value<T> j0, y0, j1, y1;
    if (hankel(0, x, j0, y0) && hankel(1, x, j1, y1)) {
      if (n == 0) return j0;
      if (n == 1) return j1;
      return forward<T>(n, x, j0, j1, mags(j0, j1, y0, y1), false).f;
    }
  }
  // Hankel's normalisation costs two more expansions: worth it where the
  // sum rule's bound has grown (x >= 128) and only on the fast path, whose
  // bound decides how often the slow path runs.
  if (sizeof(T) == sizeof(double) && n > x && x >= 128.0) {
    hankel01<T> h;
    if (hankel(0, x, h.j0, h.y0) && hankel(1, x, h.j1, h.y1)) return miller<T, false>(n, x, &h).jn;
  }
  return miller<T, false>(n, x).jn;
}

// Y_n(x), or the contract's huge value (-2^131, err 0) when the Wronskian
// or the forward recurrence proves Y_n(x) < -2^130.
template <class T>
value<T> y_small(std::uint32_t n, double x) {
  // Early overflow: for n - 1 >= x, F2 with the signs of F3 gives
  // J_n-1 |Y_n| - J_n |Y_n-1| = 2/(pi x), so |Y_n| >= 2/(pi x J_n-1), and
  // Siegel's bound (F4) caps J_n-1.  ln(2/pi) > -0.4517; ln 2^131 < 90.81.
  if (n >= 2 && n - 1 >= x) {
    const double lx = detail::log(x);
    const double lower = -0.4517 - (lx + std::fabs(lx) * 0x1p-50) - log_siegel_bound(n - 1, x);
    if (lower > 90.81) return {T(-0x1p131), 0.0};
  }
  if constexpr (sizeof(T) == sizeof(double)) {
    // Fast path: Y_0, Y_1 (and J_0, J_1 for the bound) below 32 from their
    // piecewise polynomials, then forward; the start errors are plain
    // absolute bounds (no common relative error as from Miller).
    if (x < kBessel01MaxX) {
      const bessel01 b = bessel01_fast(x);
      const value<double> j0{b.j0.v, b.j0.err}, j1{b.j1.v, b.j1.err}, y0{b.y0.v, b.y0.err}, y1{b.y1.v, b.y1.err};
      if (n == 0) return y0;
      if (n == 1) return y1;
      forward_out<double> f = forward<double>(n, x, y0, y1, mags(j0, j1, y0, y1), true);
      if (f.huge) return {-0x1p131, 0.0};
      return f.f;
    }
  }
  value<T> j, y;
  if (n >= 2 && try_hankel_direct<T>(n, x) && hankel(n, x, j, y)) return y;
  value<T> j0, y0, j1, y1;
  double eta = 0.0;
  bool have = false;
  if (x >= kHankelLow<T>) have = hankel(0, x, j0, y0) && hankel(1, x, j1, y1);
  if (!have) {
    miller_out<T> mo = miller<T, true>(1, x);
    y0 = mo.y0;
    y1 = mo.y1;
    eta = mo.eta;
    j0 = {mo.j0, mo.e_all};
    j1 = {mo.j1, mo.e_all};
  }
  // A relative error eta common to Y_0 and Y_1 (Miller's normalisation) is
  // the same relative error in Y_n: (1 + eta) Y_k solves the recurrence.
  auto with_eta = [eta](value<T> r) {
    r.err += eta * (mag(r.v) + r.err) * (1.0 + 0x1p-40);
    return r;
  };
  if (n == 0) return with_eta(y0);
  if (n == 1) return with_eta(y1);
  forward_out<T> f = forward<T>(n, x, y0, y1, mags(j0, j1, y0, y1), true);
  if (f.huge) return {T(-0x1p131), 0.0};
  return with_eta(f.f);
}

}  // namespace besself::detail::small_order
