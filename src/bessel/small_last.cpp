// SPDX-License-Identifier: MIT
// The last method for orders nu <= kRecurrenceMaxOrder: bounds near 2^-130
// of the envelope where the double-double methods of bessel/small_order.cpp
// give about 2^-95.  It runs only when every other enclosure left the
// rounding undecided, so it is written for a simple proof, not for speed.
//
// Methods, by region (facts F1-F4: bessel/recurrence_bounds.h):
//  - J_n, n > x, with Siegel's bound below 2^-152, and Y_n below the
//    turning point with the Wronskian's lower bound above 2^130: the
//    contract's tiny and huge values, as small_order.cpp decides them.
//  - x >= 64: Hankel's expansions (DLMF 10.17.3, 10.17.4) for orders 0 and
//    1 in triple-double (fp/td.h), then the forward recurrence (DLMF
//    10.6.1) for Y_n, and for J_n while n <= x.
//  - Otherwise (x < 64, or J_n with n > x, so x < 1000): the power series
//    of J_n and Y_n (DLMF 10.2.2, 10.8.1) in ball arithmetic at 3 words
//    (bessel/rising.h, the rising-precision path's first step below its
//    own loop), whose bound is rigorous and near 2^-250 of the series'
//    scale.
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
// scale s_k = M_k for k <= x and |Y_k| beyond, W = amplification(); for
// x > n the steps are all oscillatory, where W's bound is F1's, and past
// the turning point P_k <= W is proven for x < 1000 (F5,
// recurrence_bounds.h).  With N <= 1000 steps and W <= 13 that is below
// 2^-123, far inside what the rounding needs.  Every enclosure ends in a
// double-double (to_dd: 2^-105 of the value more).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bessel/methods.h"
#include "bessel/recurrence_bounds.h"
#include "bessel/rising.h"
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
using small_order::log_siegel_bound;

constexpr double kOp = 0x1p-142;         // D: one operation
constexpr double kStep = 0x1p-140;       // one recurrence step, 4 D
constexpr double kHankelMinX = 64.0;     // Hankel's orders 0 and 1 reach 2^-150 from here
constexpr double kSlack = 1.0 + 0x1p-40; // the bounds' own roundings
constexpr int kSeriesWords = 3;          // the series' precision, in 64-bit words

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

// J_0, J_1, Y_0, Y_1 (every bound absolute).
struct orders01 {
  bounded<td> j0, j1, y0, y1;
};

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
  if (x >= kHankelMinX && nu <= x) {
    const orders01 o = hankel01(x);
    out = to_result(forward(nu, x, o.j0, o.j1, o, false).f);
    return true;
  }
  return rising_bessel(false, nu, x, kSeriesWords, out);  // x < 64 or x < nu <= 1000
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
  if (x < kHankelMinX) return rising_bessel(true, nu, x, kSeriesWords, out);
  const orders01 o = hankel01(x);
  const forward_out f = forward(nu, x, o.y0, o.y1, o, true);
  out = f.huge ? bounded<dd>{dd(-0x1p131), 0.0} : to_result(f.f);
  return true;
}

}  // namespace besself::detail
