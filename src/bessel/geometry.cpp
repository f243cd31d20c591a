// SPDX-License-Identifier: MIT
// The geometry of (nu, x) for the large-order expansions (geometry.h).
#include <cmath>

#include "bessel/geometry.h"
#include "bessel/methods.h"
#include "elementary/elementary.h"
#include "fp/constants.h"
#include "fp/precision.h"

namespace besself::detail::large_order {
namespace {

constexpr double eps = precision<dd>::op;
constexpr double eps_elem = precision<dd>::elem;

// sum_{k>=0} s^k q^k / (2k+3) for s = +1 (atanh t - t = t^3 times this, with
// q = t^2) or s = -1 (T - atan T), 0 <= q <= 1/16.  Terms are kept while
// q^k > 2^-110; the tail is then below 2^-110 * 3/5 / (1 - q) < 2^-110 of the
// sum (which is >= 1/3 - 1/80).  Rounding: Horner step j errs by 2 eps of
// its partial value r_j, which reaches the result multiplied by q^j, and
// |r_j| q^j <= sum_{i>=j} |c_i| q^i, so the total is below 2 eps (1/3) /
// (1 - q)^2 / S <= 2.7 eps of the sum S >= 0.32 (3 eps quoted; the rounded
// coefficients add their own eps).  The error of q enters with the
// logarithmic derivative of S, below (3/5) q / (1 - q)^2 / 0.32 < 1, so q_rel.
// (For q <= 1/16, n <= 27: the table of 1/(2k+1) reaches k = 31.)
dd odd_series(dd q, int s, double q_rel, double& rel) noexcept {
  int n = 0;
  for (double p = q.hi; p > 0x1p-110 && n < 30; p *= q.hi) ++n;
  dd r = kInvOdd[n + 1];
  const dd sq = s > 0 ? q : -q;
  for (int k = n; k-- > 0;) r = r * sq + kInvOdd[k + 1];
  rel = 4 * eps + q_rel + 0x1p-110;
  return r;
}

// (s, c) = (sin, cos)(a) becomes (sin, cos)(a + r), |r| <= 0.8.
template <class F>
void add_angle(dd r, F& s, F& c) noexcept {
  F s2, c2;
  sincos_reduced(r, s2, c2);
  const F cc = c * c2 - s * s2;
  s = s * c2 + c * s2;
  c = cc;
}

}  // namespace

geometry make_geometry(std::uint32_t nu, double x) noexcept {
  geometry g;
  const double nd = nu;
  g.below = x < nd;
  // nu -+ x exactly, then q = (difference/nu) (sum/nu): two divisions and a
  // product, relative error <= 37 u^2 < 2^-100.
  const dd diff = g.below ? two_sum(nd, -x) : two_sum(x, -nd);
  const dd sum = two_sum(nd, x);
  g.q = (diff / nd) * (sum / nd);
  g.q_rel = 0x1p-100;
  if (g.q.hi == 0.0) {  // x == nu
    return g;
  }
  g.t = sqrt(g.q);
  g.t_rel = g.q_rel / 2 + 6 * 0x1p-106;
  const double t_rel = g.t_rel;

  if (g.q.hi <= 0.0625) {
    // rho = nu t^3 (1/3 +- q/5 + q^2/7 ...): atanh t - t or T - atan T.
    double s_rel;
    dd s = odd_series(g.q, g.below ? 1 : -1, g.q_rel, s_rel);
    g.rho = (g.t * g.q) * s * nd;
    g.rho_err = std::fabs(g.rho.hi) * (s_rel + t_rel + g.q_rel + 4 * eps) * (1 + 0x1p-40);
    g.big_b_valid = false;
    return g;
  }
  if (g.below) {
    // rho = nu (atanh t - t) = nu (log((1 + t) nu / x) - t), 1/4 < t < 1.
    // The argument of log carries t_rel + 3 eps; log adds eps_elem |L|.
    const dd L = log((1.0 + g.t) * nd / x);
    const double L_err = (t_rel + 3 * eps) * 1.01 + eps_elem * std::fabs(L.hi);
    g.rho = (L - g.t) * nd;
    g.rho_err = nd * (L_err + g.t.hi * t_rel) + 2 * eps * std::fabs(g.rho.hi) + 0x1p-1000;
    g.rho_err *= 1 + 0x1p-40;
    return g;
  }
  // x > nu, T > 1/4: nu T = s = sqrt(x^2 - nu^2) = x + d with
  // d = -nu^2 / (s + x), and nu atan T = nu pi/2 - nu atan(1/T) when T > 1:
  //   rho = x + B - [T > 1] nu pi/2,
  //   B = d - nu atan T (T <= 1),  B = d + nu atan(1/T) (T > 1).
  // B and x are reduced separately, since x may reach 2^128.
  const dd s = g.t * nd;                    // relative t_rel + eps
  const dd d = -(two_prod(nd, nd) / (s + x));  // relative t_rel + 4 eps
  g.quarter = g.t.hi > 1.0;
  const dd at = g.quarter ? atan(1.0 / g.t) : atan(g.t);  // relative eps_elem + t_rel + eps
  const dd nat = at * nd;
  g.big_b = g.quarter ? d + nat : d - nat;
  g.big_b_valid = true;
  g.big_b_err = (std::fabs(d.hi) * (t_rel + 4 * eps) +
                 std::fabs(nat.hi) * (eps_elem + t_rel + 2 * eps) + eps * std::fabs(g.big_b.hi)) *
                (1 + 0x1p-40);
  // rho itself (the uniform expansion needs it below kRhoDebye, which with
  // T > 1 happens for nu < 365 only): x + B cancels exactly inside two_sum,
  // nu pi/2 carries 2u^2 of its size.
  g.rho = g.big_b + x;
  if (g.quarter) g.rho = g.rho - kPiOver2 * nd;
  g.rho_err = g.big_b_err + 4 * eps * (x + 1.6 * nd);
  return g;
}

// The same in binary64 for the fast methods, each operation charged 2^-52:
// x > nu where q <= 1/16 and rho <= 8 (make_geometry_above_fast covers the
// rest of x > nu), and x < nu (but for a few orders above
// kRecurrenceMaxOrder, below).
//   q: nu -+ x, nu + x, two divisions and a product: 5 roundings (6 quoted);
//   t: half of that plus the root's rounding.
// On the side x < nu rho is the logarithm of the result's scale, so its
// absolute error is the relative error of the result; beyond, it is the
// phase (through t_A in the uniform expansion): there the 2^-48 relative of
// the series is small enough only while rho <= 8.
bool make_geometry_fast(std::uint32_t nu, double x, geometry& g) noexcept {
  constexpr double e = 2 * precision<double>::op;  // each operation charged twice
  const double nd = nu;
  g = geometry{};
  g.below = x < nd;
  const double q = ((g.below ? nd - x : x - nd) / nd) * ((nd + x) / nd);
  g.q = dd(q);
  g.q_rel = 6 * e;
  if (q == 0.0) {
    return true;
  }
  const double t = std::sqrt(q);
  g.t = dd(t);
  g.t_rel = 4 * e;
  if (q <= (g.below ? 0.25 : 0.0625)) {
    // rho = nu t^3 S(q), S = sum (+-q)^k / (2k + 3) as in odd_series: terms
    // while q^k > 2^-58 (at most 29 for q <= 1/4; the table reaches k = 31),
    // the tail below 2^-58 of S.  Horner step j errs by 2^-52 of its partial
    // value, which reaches the result times q^j, so at most
    // 2^-52 (1/3) / (1 - q)^2 / S <= 3.6 2^-52 of S (q <= 1/4, S >= 0.3;
    // the rounded coefficients as much again, and x > nu has q <= 1/16): 8
    // quoted.  The error of q enters times q S'/S < 1.
    int n = 0;
    for (double p = q; p > 0x1p-58 && n < 30; p *= q) ++n;
    const double sq = g.below ? q : -q;
    double r = kInvOdd[n + 1].hi;
    for (int k = n; k-- > 0;) r = r * sq + kInvOdd[k + 1].hi;
    const double s_rel = 8 * e + g.q_rel + 0x1p-58;
    const double rho = t * q * r * nd;
    g.rho = dd(rho);
    g.rho_err = rho * (s_rel + g.t_rel + g.q_rel + 4 * e) * (1 + 0x1p-40);
    return g.below || rho <= 8.0;
  }
  // Below, q > 1/4 and rho <= kRhoUnderflowJ need nu < 2150.  Above
  // kRecurrenceMaxOrder, where the fast bound is meant to stay within 2^-40
  // of the value (no recurrence behind it), the double-double geometry does
  // those few orders.
  if (!g.below || nu > kRecurrenceMaxOrder) return false;
  // x < nu, q > 1/4: rho = nu (atanh t - t) with atanh t = log((1 + t) nu / x)
  // (1 - t = (x/nu)^2 / (1 + t)).  The argument of log carries t's error
  // (4 2^-52 of t, at most 2 2^-52 of 1 + t) and three roundings: 5 2^-52
  // relative, an absolute error of L; log adds precision::elem |L|.  L - t, the
  // product by nu: two roundings of their results, plus t's 4 2^-52 t.
  // The cancellation in L - t (>= 0.049 for t > 1/2) costs at most a factor
  // 11 in relative terms: about 2^-44 of rho.
  const double L = log((1.0 + t) * nd / x);
  const double rho = (L - t) * nd;
  g.rho = dd(rho);
  g.rho_err = (nd * (5 * e + precision<double>::elem * L + 4 * e * t) + 2 * e * rho) * (1 + 0x1p-40);
  return true;
}

phase debye_phase(std::uint32_t nu, double x, const geometry& g, bool fast) noexcept {
  // theta = k pi/2 + r1 + r2, the sum of one or two reduced parts.
  dd r1, r2;
  int k;
  double err;
  if (!g.big_b_valid) {
    k = rem_pio2(g.rho, r1);
    err = g.rho_err + 0x1p-100 * std::fabs(r1.hi) + 0x1p-160;
  } else {
    const int kx = rem_pio2(x, r1);  // x exact: relative 2^-100 of r1
    const int kb = rem_pio2(g.big_b, r2);
    k = kx + kb - (g.quarter ? static_cast<int>(nu & 3u) : 0);
    err = g.big_b_err + 0x1p-100 * (std::fabs(r1.hi) + std::fabs(r2.hi)) + 0x1p-159;
  }
  return phase_of_parts(r1, g.big_b_valid, r2, k, err, fast);
}

phase phase_of_parts(dd r1, bool two, dd r2, int k, double err, bool fast) noexcept {
  dd s, c;
  // Binary64 sin and cos of the double-double remainders (fast) err by
  // 1.63u relative each, 2^-52.29 absolute; the angle addition then by
  // 2^-50.2 and its three roundings 3 2^-53.  Double-double: 2^-100 each.
  double sincos_err;
  if (fast) {
    double sf, cf;
    sincos_reduced(r1, sf, cf);
    if (two) add_angle<double>(r2, sf, cf);
    s = sf;
    c = cf;
    sincos_err = 0x1p-49;
  } else {
    sincos_reduced(r1, s, c);
    if (two) add_angle<dd>(r2, s, c);
    sincos_err = 0x1p-97;
  }
  // Quarter turns.
  switch (k & 3) {
    case 1: { dd tmp = c; c = -s; s = tmp; break; }
    case 2: c = -c; s = -s; break;
    case 3: { dd tmp = c; c = s; s = -tmp; break; }
    default: break;
  }
  // xi = theta - pi/4: cos xi = (c + s)/sqrt 2, sin xi = (s - c)/sqrt 2.
  // The rotation multiplies the sum of the two errors by 1/sqrt 2 and adds
  // 2^-105.
  phase p;
  p.c = (c + s) * kSqrtHalf;
  p.s = (s - c) * kSqrtHalf;
  p.err = (err + sincos_err) * 1.5;
  return p;
}

}  // namespace besself::detail::large_order
