// SPDX-License-Identifier: MIT
// The last method for orders nu <= kRecurrenceMaxOrder: the recurrence
// methods of bessel/small_order.cpp once more, in triple-double (fp/td.h),
// with bounds near 2^-130 of the envelope where the double-double ones give
// about 2^-95.  It runs only when every other enclosure left the rounding
// undecided, so it is written for a simple proof, not for speed.
//
// Methods, by region (facts F1-F4: bessel/recurrence_bounds.h):
//  - J_n, n > x, with Siegel's bound below 2^-152, and Y_n below the
//    turning point with the Wronskian's lower bound above 2^130: the
//    contract's tiny and huge values, as small_order.cpp decides them.
//  - J_0, J_1, J_2 for x <= 1: the power series (DLMF 10.2.2).
//  - x >= 64: Hankel's expansions (DLMF 10.17.3, 10.17.4) for orders 0 and
//    1, then the forward recurrence (DLMF 10.6.1) for Y_n, and for J_n while
//    n <= x.
//  - Otherwise (x < 64, or J_n with n > x, x < 1000): Miller's backward
//    recurrence normalised by the sum rule (DLMF 10.12.4) for J_n; for Y,
//    Neumann's series for Y_0, Y_1 from the same sweep (bessel/neumann.h's
//    formulas) and the forward recurrence.
//
// Unit.  Every triple-double operation errs by at most D = 2^-142 of its
// operands' magnitudes (td.h: add 2^-153 of their sum, mul 2^-151 of their
// product, division 2^-143 and square root 2^-144 of the result; a double
// operand is widened exactly).  One recurrence step c_k y - z with
// c_k = k (2/x) (2/x: one division; times the integer k: one product)
// therefore errs by at most 4 D (|c_k y| + |z|) = kStep (|c_k y| + |z|).
//
// Error propagation (small_order.cpp's analysis, with kStep for the unit):
// every step adds at most 6 kStep W to each later value, measured in its
// scale s_k = M_k for k <= x and |J_k| (Miller) or |Y_k| (forward) beyond,
// W = amplification(); the step of that analysis past the turning point,
// P_k <= W, is proven for x < 1000 (F5, recurrence_bounds.h), which covers
// every x where a recurrence runs here (Miller: x < 1000; forward: n <= 1000, and for
// x > n the steps are all oscillatory, where W's bound is F1's).  Where
// small_order.cpp refines the steps above x and n (miller.h's e_high), this
// file takes the coarse 6 kStep W per step for all N of them: with
// N <= 1200 and W <= 13 that is below 2^-123, far inside what the rounding
// needs.  Every enclosure ends in a double-double (to_dd: 2^-105 of the
// value more).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bessel/methods.h"
#include "bessel/miller.h"
#include "bessel/recurrence_bounds.h"
#include "elementary/elementary.h"
#include "elementary/elementary_td.h"
#include "fp/constants.h"
#include "fp/td.h"
#include "fp/ziv_probe.h"

namespace besself::detail {
namespace small_last {
namespace {

using small_order::amplification;
using small_order::envelope_bound;
using small_order::harmonic_bound;
using small_order::inverse_ratio_lo;
using small_order::log_siegel_bound;

constexpr double kOp = 0x1p-142;         // D: one operation
constexpr double kStep = 0x1p-140;       // one recurrence step, 4 D
constexpr double kFew = 0x1p-138;        // up to 16 operations on the given magnitudes
constexpr double kTarget = 0x1p-148;     // Miller's truncation, against the result's scale
constexpr double kHankelMinX = 64.0;     // Hankel's orders 0 and 1 reach 2^-150 from here
constexpr double kSlack = 1.0 + 0x1p-40; // the bounds' own roundings

// Upper and lower bounds of |v| (|b| + |c| <= 2^-51.9 |a| for a normalised
// triple).
inline double up(const td& v) noexcept { return magnitude(v); }
inline double low(const td& v) noexcept { return std::fabs(v.a) * (1.0 - 0x1p-50); }

// to_dd: an exact two_sum, then the low word plus the third rounded once,
// at most 2^-53 of the result's low word, and an exact fast_two_sum.
bounded<dd> to_result(const bounded<td>& r) noexcept {
  const dd v = to_dd(r.v);
  probe_result_rounding(std::fabs(v.lo) * 0x1p-52);
  return {v, r.err * kSlack + std::fabs(v.lo) * 0x1p-52};
}

// J_n for n <= 2, 0 < x <= 1: P (1 + S), P = (x/2)^n / n! (exact: x^2 has at
// most 48 bits), S = sum_{k>=1} t_k, t_k = -t_(k-1) s / (k (n + k)),
// s = x^2/4 <= 1/4.  The terms alternate and fall by 1/8 or more, so the
// remainder is below the first omitted one.  t_k errs by k 2 D relative
// (a product and a division each step), each of the K <= 40 sums by 2^-152
// of the terms' total; then P S (2^-151).  P + P S: td.h's 2^-153 (P + |P S|)
// and, with P a binary64 value, also 2^-105 |P S|: its leading pair is
// summed exactly, the remainder s.lo of that sum is at most |(P S).a|, and
// the one rounded operation adds it (via t2.lo <= 2^-53 |t2.hi|) to the
// third word, below 2^-52.9 |P S|.  Every error is relative to the
// correction P S, so that a result next to P (a binary32 value when P is,
// and for J_1(2^-149) the midpoint 2^-150) decides by the correction's
// sign.
bounded<td> j_series(std::uint32_t n, double x) noexcept {
  const double s = x * x * 0.25;
  const double p = n == 0 ? 1.0 : n == 1 ? 0.5 * x : 0.5 * s;
  td t = to_td(1.0), sum{};
  double total = 0.0, weighted = 0.0, next = 0.0;
  std::uint32_t k = 1;
  for (;; ++k) {
    t = t * s / static_cast<double>(k * (n + k));
    sum = (k & 1) ? sum - t : sum + t;
    total += up(t);
    weighted += k * up(t);
    next = up(t) * s / ((k + 1.0) * (n + k + 1.0));
    if (next <= 0x1p-160) break;
  }
  const double err_s = 2.0 * kOp * weighted + k * 0x1p-152 * total + next;
  const td ps = sum * p;
  bounded<td> r;
  r.v = to_td(p) + ps;
  const double aps = up(ps);
  r.err = (p * err_s + 0x1p-151 * aps + std::fmin(0x1p-153 * (p + aps), 0x1p-105 * aps)) * kSlack;
  return r;
}

// Miller's sweep from p_N+1 = 0, p_N = 1 down to p_0 (bessel/miller.h's
// algorithm and start rule, its target kTarget): p_k = lambda (J_k -
// rho Y_k) + E_k, |rho Y_k| <= 1.01 J_N+1 <= 1.01 beta (F1; beta = 1/q
// bounds J_N+1 relative to J_m <= 1), |E_k| <= e_rec lambda s_k.  With y,
// also Neumann's sums a0 = sum_j (-1)^j p_2j / j and
// a1 = sum_{j>=1} (-1)^j (1/j + 1/(j+1)) p_2j+1.
struct sweep {
  std::uint32_t N = 0;
  double q = 1.0;
  td p0{}, p1{}, pn{}, s2{}, a0{}, a1{};
  double abs_p = 0.0, abs_hi = 0.0;  // sum |p_2j| (j >= 1), over 2j > x
  double abs_a0 = 0.0, abs_a1 = 0.0; // sums of |weight p| of a0, a1
};

sweep sweep_down(std::uint32_t n, double x, bool want_y) noexcept {
  const std::uint32_t fx = static_cast<std::uint32_t>(x);
  const std::uint32_t m = std::max(n, fx);
  const double g2 = n > x ? 1.0 : 1.7424 * std::max(1.0, x);
  sweep w;
  double q = 1.0;
  std::uint32_t k = m;
  for (;;) {
    const double t = q * kTarget, kk = k + 8.0;
    if (t * t >= g2 * kk * kk) break;
    q *= inverse_ratio_lo(k, x) * inverse_ratio_lo(k + 1, x);
    k += 2;
  }
  std::uint32_t N = k - 1;
  N += N & 1;
  if (N < 2) N = 2;
  w.N = N;
  w.q = q * (1.0 - 0x1p-40);
  const td two_x = to_td(2.0) / x;
  td a{}, b = to_td(1.0);  // p_kk+1, p_kk
  for (std::uint32_t kk = N; kk >= 2; kk -= 2) {
    const std::uint32_t j = kk / 2;
    w.s2 = w.s2 + b;
    w.abs_p += up(b);
    if (kk > x) w.abs_hi = w.abs_p;
    if (want_y) {
      w.a0 = w.a0 + b * (to_td((j & 1) ? -1.0 : 1.0) / static_cast<double>(j));
      w.abs_a0 += up(b) / j;
    }
    if (kk == n) w.pn = b;
    const td odd = two_x * static_cast<double>(kk) * b - a;           // p_kk-1
    const td even = two_x * static_cast<double>(kk - 1) * odd - b;    // p_kk-2
    if (kk - 1 == n) w.pn = odd;
    if (want_y && j >= 2) {
      const double i = j - 1.0;  // p_kk-1 = p_2i+1
      const td wt = to_td(1.0) / i + to_td(1.0) / (i + 1.0);
      w.a1 = w.a1 + odd * ((j & 1) ? wt : -wt);
      w.abs_a1 += up(odd) * (1.0 / i + 1.0 / (i + 1.0)) * (1.0 + 0x1p-50);
    }
    a = odd;
    b = even;
  }
  if (n == 0) w.pn = b;
  w.p0 = b;
  w.p1 = a;
  return w;
}

// The sum rule S = p_0 + 2 s2 = lambda (1 - tau) + errors (miller.h):
//   |tau| <= (2 tf + 1.01 (N + 1)) beta,  tf = 1/(1 - x/(2(N+2) - x)),
//   the E_k's weighted by the scales: e_rec sigma lambda, sigma as miller.h's
//   (s_0 <= 1, 2 M_max per term 2j <= x, 2 J_2j <= 2.01 |p_2j| / |S| beyond),
//   the N/2 + 1 sums: 2^-152 each of the terms' total (N/2 + 2) 2^-151
//   (|p_0| + 2 sum |p_2j|).
// eta bounds the relative error of S against lambda, common to every p_k/S.
struct scale {
  td S{};
  double e_rec, beta, tf, eta, grow;
};

scale normalise(const sweep& w, double x) noexcept {
  const std::uint32_t fx = static_cast<std::uint32_t>(x), N = w.N;
  scale c;
  c.S = w.p0 + w.s2 * 2.0;
  const double ls = low(c.S);
  c.e_rec = 6.0 * kStep * amplification(x) * N * kSlack;
  const double m_max = std::fmin(1.0, envelope_bound(fx, x));
  const double sigma = 1.0 + (x >= 1.0 ? (fx + 2.0) * m_max : 0.0) + 2.01 * w.abs_hi / ls;
  c.beta = 1.0 / w.q;
  c.tf = (2.0 * N + 4.0 - x) / (2.0 * N + 4.0 - 2.0 * x);
  const double tau = (2.0 * c.tf + 1.01 * (N + 1.0)) * c.beta;
  const double r_s = 0x1p-151 * (N / 2.0 + 2.0) * (up(w.p0) + 2.0 * w.abs_p);
  c.eta = (tau + c.e_rec * sigma + r_s / ls) * kSlack;
  c.grow = 1.0 / (1.0 - 2.0 * c.eta);
  return c;
}

// p_k / S for a k of Miller's sequence whose scale is at most 1: the error
// (1.01 beta + e_rec + eta |J_k|) / (1 - eta) and the division's D.
bounded<td> normalised(const td& p, const scale& c) noexcept {
  bounded<td> r;
  r.v = p / c.S;
  const double e_ind = c.e_rec + 1.01 * c.beta;
  r.err = ((e_ind + c.eta * (up(r.v) + e_ind)) * c.grow + kOp * up(r.v)) * kSlack;
  return r;
}

// J_n = p_n / S (miller.h's jn_by_sum_rule): relative to J_n for n > x,
// to the envelope M_n <= envelope_bound(n, x) otherwise.
bounded<td> j_miller(std::uint32_t n, double x) noexcept {
  const sweep w = sweep_down(n, x, false);
  const scale c = normalise(w, x);
  bounded<td> j;
  j.v = w.pn / c.S;
  const double aj = up(j.v);
  if (n > x) {
    j.err = aj * (c.e_rec + c.eta + 1.01 * c.beta + kOp) * c.grow * c.grow * kSlack;
  } else {
    const double sn = std::fmax(aj * c.grow, envelope_bound(n, x));
    j.err = (c.e_rec * sn + 1.01 * c.beta + aj * c.grow * (c.eta + kOp)) * c.grow * kSlack;
  }
  return j;
}

// J_0, J_1, Y_0, Y_1 (every bound absolute).
struct orders01 {
  bounded<td> j0, j1, y0, y1;
};

// A normalised Neumann sum a / S against its exact series (to infinity):
// the terms above N (at most tail beta), the rho Y_k parts (1.01 beta per
// unit of the weights' harmonic sum h), the E_k (e_rec h), the roundings
// (the weights: `weights` D; products and sums: (N/2 + 1) 2^-151 of the
// total |weight p|), and the normalisation's eta.
bounded<td> neumann_sum(const td& a, double abs_a, double weights, double tail, double h, const sweep& w,
                        const scale& c) noexcept {
  bounded<td> r;
  r.v = a / c.S;
  const double eps = (tail + 1.01 * h) * c.beta + c.e_rec * h +
                     (weights * kOp + (w.N / 2.0 + 1.0) * 0x1p-151) * abs_a / low(c.S) * c.grow;
  r.err = ((eps + c.eta * (up(r.v) + eps)) * c.grow * c.grow + kOp * up(r.v)) * kSlack;
  return r;
}

// Neumann's series (bessel/neumann.h), for x < kHankelMinX:
//   (pi/2) Y_0 = (ln(x/2) + gamma) J_0 - 2 sum_{k>=1} (-1)^k J_2k / k,
//   (pi/2) Y_1 = -J_0/x + (ln(x/2) + gamma - 1) J_1
//                - sum_{k>=1} (-1)^k (1/k + 1/(k+1)) J_2k+1.
// el = ln(x/2) + gamma: log_td (2^-141), gamma's three words (2^-158) and
// the sum (2^-153 of both): within 2^-140.8 (|ln| + 1); e_el = 2^-140
// (|ln| + 1) also covers the rounding of el - 1 (2^-152.3 (|ln| + 1)).  The weights'
// harmonic sums are at most h = H_{N/2+1} and 2h; the tails tf beta and
// 2 tf beta (weights <= 1 and <= 3/2 beyond N, miller.h).  The assembly,
// at most kFew of the magnitudes of its terms, and 2/pi's product: 2 D.
orders01 neumann(double x) noexcept {
  const sweep w = sweep_down(1, x, true);
  const scale c = normalise(w, x);
  orders01 o;
  o.j0 = normalised(w.p0, c);
  o.j1 = normalised(w.p1, c);
  const double h = harmonic_bound(w.N / 2 + 1);
  const bounded<td> a0 = neumann_sum(w.a0, w.abs_a0, 2.0, c.tf, h, w, c);
  const bounded<td> a1 = neumann_sum(w.a1, w.abs_a1, 4.0, 2.0 * c.tf, 2.0 * h, w, c);
  const td ln = log_td(0.5 * x);  // x/2 exact
  const td el = ln + to_td(kEulerGammaTd);
  const double ael = up(el), e_el = 0x1p-140 * (up(ln) + 1.0);
  const double aj0 = up(o.j0.v) + o.j0.err, aj1 = up(o.j1.v) + o.j1.err;
  const td ctp = to_td(kTwoOverPiTd);
  {
    const td t1 = el * o.j0.v;
    const td t = t1 - a0.v * 2.0;
    const double e = ael * o.j0.err + e_el * aj0 + 2.0 * a0.err + kFew * (up(t1) + 2.0 * up(a0.v));
    o.y0.v = ctp * t;
    o.y0.err = (kTwoOverPiUp * e + 2.0 * kOp * up(o.y0.v)) * kSlack;
  }
  {
    const td t0 = o.j0.v / x;
    const td cc = el - 1.0;
    const td t1 = cc * o.j1.v;
    const td t = (t1 - t0) - a1.v;
    const double e = o.j0.err / x + up(cc) * o.j1.err + e_el * aj1 + a1.err +
                     kFew * (up(t0) + up(cc) * aj1 + up(a1.v));
    o.y1.v = ctp * t;
    o.y1.err = (kTwoOverPiUp * e + 2.0 * kOp * up(o.y1.v)) * kSlack;
  }
  return o;
}

// P + iQ = sum_{k<K} i^k a_k(nu) / x^k for nu = 0, 1, x >= 64
// (bessel/hankel.cpp): the terms from a_k / a_(k-1) = (4 nu^2 - (2k-1)^2)
// / (8k), with a b = 4 nu^2 - (2k-1)^2 and 8 k x exact binary64 values; each
// step one division and one product, so t_k errs by k 2 D relative, and
// the sums (reverse, K + 1 of them) by 2^-152 each of the terms' total T.
// Remainder (DLMF 10.17(iv), hankel.cpp): 2 |a_K x^-K| exp(|nu^2 - 1/4|/x)
// <= 2.05 |t_K| (exp(0.75/64) < 1.012).  The terms fall while k < 2x, and
// below 2^-151 before k = 66 at x = 64: K < 120.  err is the joint bound of
// P and Q.
struct series {
  td p{}, q{};
  double err = 0.0;
};

series hankel_series(double nu, double x) noexcept {
  constexpr int kMaxTerms = 120;
  td r[kMaxTerms + 1];
  td t = to_td(1.0);
  double a = 2.0 * nu + 1.0, b = 2.0 * nu - 1.0, total = 1.0, weighted = 0.0, last = 0.0;
  int k = 1;
  for (; k <= kMaxTerms; ++k) {
    a -= 2.0;
    b += 2.0;
    t = t * (to_td(a * b) / (8.0 * k * x));
    if ((k & 1) == 0) t = -t;
    last = up(t);
    if (2.05 * last <= 0x1p-151) break;
    r[k] = t;
    total += last;
    weighted += k * last;
  }
  series s;
  if (k > kMaxTerms) {  // not reached for x >= 64 (above)
    s.err = HUGE_VAL;
    return s;
  }
  for (int i = k - 1; i >= 1; --i) {
    if (i & 1) s.q = s.q + r[i];
    else s.p = s.p + r[i];
  }
  s.p = 1.0 + s.p;
  s.err = (2.0 * kOp * weighted + (k + 1.0) * 0x1p-152 * total + 2.05 * last) * kSlack;
  return s;
}

// J = A (P sigma - Q delta), Y = A (P delta + Q sigma), A = (pi x)^(-1/2),
// (sigma, delta) = sqrt(2) (cos omega, sin omega), omega = x - (nu/2 + 1/4)
// pi (hankel.cpp's phase_vector: x = k pi/2 + r, sigma = +-(sin r +- cos r)
// by the quarter turn m = (k - nu) mod 4).
//  - r within 2^-150.8 |r| + 2^-200.3 (rem_pio2), sin r and cos r within
//    2^-143 relative more: each within 2^-142.9; sigma, delta (one sum,
//    2^-152.4) within 2^-141.8.
//  - P sigma - Q delta: (|P| + |Q|) 2^-141.8 from the phase, |(sigma, delta)|
//    <= 1.4143 times the joint error of P and Q, the two products and the
//    sum 2^-150 (|P| + |Q|).
//  - A: 1/pi in three words (2^-158), the division (2^-143), halved by the
//    square root, which adds 2^-144: 2^-142.9; the product A J' 2^-151.
struct phase {
  int k;
  td s, c, amp;
};

phase reduce(double x) noexcept {
  phase ph;
  td r;
  ph.k = rem_pio2(x, r);
  sincos_reduced(r, ph.s, ph.c);
  ph.amp = sqrt(to_td(kInvPiTd) / x);
  return ph;
}

void assemble(std::uint32_t nu, const series& s, const phase& ph, bounded<td>& j, bounded<td>& y) noexcept {
  const td sum = ph.s + ph.c, diff = ph.s - ph.c;
  td sigma, delta;
  switch ((static_cast<unsigned>(ph.k) - nu) & 3u) {
    case 0: sigma = sum; delta = diff; break;
    case 1: sigma = -diff; delta = sum; break;
    case 2: sigma = -sum; delta = -diff; break;
    default: sigma = diff; delta = -sum; break;
  }
  const td jp = s.p * sigma - s.q * delta;
  const td yp = s.p * delta + s.q * sigma;
  const double e = (up(s.p) + up(s.q)) * (0x1p-141 + 0x1p-150) + 1.4143 * s.err;
  const double amp = up(ph.amp);
  j.v = ph.amp * jp;
  y.v = ph.amp * yp;
  j.err = amp * (e * (1.0 + 0x1p-142) + 0x1p-142 * up(jp)) * kSlack;
  y.err = amp * (e * (1.0 + 0x1p-142) + 0x1p-142 * up(yp)) * kSlack;
}

orders01 hankel01(double x) noexcept {
  orders01 o;
  const phase ph = reduce(x);
  assemble(0, hankel_series(0.0, x), ph, o.j0, o.y0);
  assemble(1, hankel_series(1.0, x), ph, o.j1, o.y1);
  return o;
}

// The forward recurrence from orders 0 and 1 (bessel/forward.h): the
// starting errors e0, e1 reach n as A J + B Y with |A|, |B| bounded by F2,
// together at most (pi x/2)(e0 (|Y_1| + |J_1|) + e1 (|Y_0| + |J_0|)) M_n;
// the steps add 6 kStep W M_n each (M_n <= 1.5 |Y_n| past the turning
// point).  A Y beyond 2^131 past x and still growing proves |Y_n| > 2^130.
struct forward_out {
  bounded<td> f;
  bool huge = false;
};

forward_out forward(std::uint32_t n, double x, const bounded<td>& f0, const bounded<td>& f1, const orders01& o,
                    bool is_y) noexcept {
  forward_out out;
  if (n == 0 || n == 1) {
    out.f = n == 0 ? f0 : f1;
    return out;
  }
  const td two_x = to_td(2.0) / x;
  td a = f0.v, b = f1.v;
  for (std::uint32_t k = 1; k < n; ++k) {
    const td c = two_x * static_cast<double>(k) * b - a;
    a = b;
    b = c;
    if (is_y && k >= x && up(b) > 0x1p131 && up(b) * (1.0 - 0x1p-20) > up(a) * (1.0 + 0x1p-20)) {
      out.huge = true;
      return out;
    }
  }
  const auto m = [](const bounded<td>& v) { return up(v.v) + v.err; };
  const double W = amplification(n < x ? n : x);
  const double mn = n <= x ? envelope_bound(n, x) : 1.5 * up(b) * (1.0 + 0x1p-20);
  const double hx = kPiOver2Up * x * (1.0 + 0x1p-50);
  const double coef = hx * (f0.err * (m(o.y1) + m(o.j1)) + f1.err * (m(o.y0) + m(o.j0)));
  out.f.v = b;
  out.f.err = (coef * mn + 6.0 * kStep * W * (n - 1.0) * mn) * kSlack;
  return out;
}

orders01 start01(double x) noexcept { return x >= kHankelMinX ? hankel01(x) : neumann(x); }

}  // namespace
}  // namespace small_last

bool j_small_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept {
  using namespace small_last;
  if (nu > kRecurrenceMaxOrder) return false;
  probe_last_method();
  if (nu > x && nu >= 2 && log_siegel_bound(nu, x) < -105.36) {
    out = {dd(0x1p-152), 0.0};
    return true;
  }
  if (nu <= 2 && x <= 1.0) {
    out = to_result(j_series(nu, x));
  } else if (x >= kHankelMinX && nu <= x) {
    const orders01 o = hankel01(x);
    out = to_result(forward(nu, x, o.j0, o.j1, o, false).f);
  } else {
    out = to_result(j_miller(nu, x));
  }
  return true;
}

bool y_small_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept {
  using namespace small_last;
  if (nu > kRecurrenceMaxOrder) return false;
  probe_last_method();
  // small_order.cpp's early overflow: |Y_n| >= 2/(pi x J_n-1) (F2, F3) with
  // Siegel's bound (F4) on J_n-1.
  if (nu >= 2 && nu - 1 >= x) {
    const double lx = detail::log(x);
    const double lower = -0.4517 - (lx + std::fabs(lx) * 0x1p-50) - log_siegel_bound(nu - 1, x);
    if (lower > 90.81) {
      out = {dd(-0x1p131), 0.0};
      return true;
    }
  }
  const orders01 o = start01(x);
  const forward_out f = forward(nu, x, o.y0, o.y1, o, true);
  out = f.huge ? bounded<dd>{dd(-0x1p131), 0.0} : to_result(f.f);
  return true;
}

}  // namespace besself::detail
