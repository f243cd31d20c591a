// SPDX-License-Identifier: MIT
// The large-order geometry in triple-double, for the last method
// (geometry.h): the exponent rho, the Debye B and phase of x > nu, and the
// Airy argument t_A = +-(3 rho / 2)^(2/3) of the uniform expansion.
//
// Why: make_geometry's rho errs by about nu 2^-100 absolutely where it comes
// from the closed forms (q > 1/16: nu (log(...) - t) below the turning point,
// x + B - nu pi/2 above it) and by about 2^-98 |rho| from the series, and the
// cube root behind t_A adds 2^-99 relative.  Beyond the turning point
// t_A carries the phase of the Airy functions, which an error delta of t_A
// moves by |t_A|^(1/2) delta = (3/2) rho delta / |t_A|, i.e. (3/2) rho times
// its relative error: about 2^-90 (rho = 120) at every order from the series
// and nu 2^-100 from the closed forms.  Below it rho's absolute error is the
// result's relative error.  Here each of them is formed in triple-double
// (fp/td.h bounds) and rounded once to double-double: rho to within
// 2^-104 |rho| + 2^-130 nu, t_A to within 2^-104 of itself (derivations
// below), so that what is left of the slow methods' error is their own sums
// and Airy functions, independent of nu.
#include <cmath>
#include <cstdint>

#include "bessel/geometry.h"
#include "bessel/precise_ops.h"
#include "bessel/uniform.h"
#include "elementary/elementary_td.h"
#include "fp/constants.h"
#include "fp/td.h"

namespace besself::detail::large_order {

// The triple-double operations once each, out of line: the last method's
// files use these, where code size matters more than speed (inlined, this
// file took 29 KB of code, out of line 12 KB).
namespace tdo {
[[gnu::noinline]] td add(const td& x, const td& y) noexcept { return x + y; }
[[gnu::noinline]] td mul(const td& x, const td& y) noexcept { return x * y; }
[[gnu::noinline]] td div(const td& x, const td& y) noexcept { return x / y; }
[[gnu::noinline]] td root(const td& x) noexcept { return sqrt(x); }
}  // namespace tdo

namespace {

using namespace tdo;

// sum_{k <= K} s^k y^k / (2k + c) for s = +-1, 0 <= y <= 1/16 (c = 1: the
// arctangent's and the hyperbolic arctangent's series over the argument,
// with y = u^2; c = 3: atanh t - t or T - atan T over t^3, with y = t^2).
// K (at most 40) is the first with y^(K+1) <= 2^-165 (y.a within 2^-52 of
// y): the tail is below 1.01 y^(K+1) / (1 - y) < 2^-163 of the sum (>= 0.31).
// Rounding: the coefficients 1/(2k + c) are divisions (2^-143 each), Horner's
// step j (mul and add, 2^-151 + 2^-153 of the partial values) reaches the
// result times y^j, and |r_j| y^j <= sum_{i>=j} |c_i| y^i with the sum at
// least 1 - y/3 (c = 1) or 1/3 - 1/80 (c = 3): the total is below
// 2^-143 (1/(1 - y)) / 0.31 < 2^-141 of the sum.  The error of y enters
// with the logarithmic derivative y S'/S < 0.2.
td odd_series_td(td y, bool alternate, double c) noexcept {
  int K = 0;
  for (double p = y.a * (1 + 0x1p-50); K < 40 && p > 0x1p-165; p *= y.a * (1 + 0x1p-50)) ++K;
  const td sy = alternate ? -y : y;
  td r = div(kOne, tdv(2.0 * K + c));
  for (int k = K; k-- > 0;) r = add(mul(r, sy), div(kOne, tdv(2.0 * k + c)));
  return r;
}

// atan(a) for 0 < a <= 1, relative error below 2^-139 (plus a's own).
// Three halvings a -> a / (1 + sqrt(1 + a^2)) (atan a = 2 atan of that):
// each is a mul, two adds, a sqrt and a division, below 2^-142.4 new
// relative error (the division's 2^-143 and the root's 2^-144 weighted by
// at most 0.6 dominate), and has relative condition number <= 1; the result
// u <= tan(pi/32) < 0.0985, u^2 < 1/16.  Then atan u = u S(-u^2) with
// odd_series_td (2^-141, and u^2's 2^-150 times 0.2), and the final product
// 2^-151: below 2^-140.4 in all.
td atan_td(td a) noexcept {
  for (int i = 0; i < 3; ++i) a = div(a, add(kOne, root(add(kOne, mul(a, a)))));
  const td at = mul(a, odd_series_td(mul(a, a), true, 1.0));
  return {8.0 * at.a, 8.0 * at.b, 8.0 * at.c};
}

// atanh(t) for 0 < t < 1 given c = sqrt(1 - t^2) as well (both to within
// relative e_in): five halvings t -> t / (1 + c), c -> sqrt(2 c / (1 + c))
// (tanh(a/2) = tanh a / (1 + sech a) and sech^2(a/2) = 2 sech a / (1 + sech a)),
// so that no step cancels: each is an add, a division and (for c) a
// division and a sqrt, below 2^-141.4 new relative error, and both maps have
// relative condition number <= 1 in t and in c.  After five, u =
// tanh(atanh(t) / 32) < 0.102 for t <= 0.997 (atanh t <= 3.25), u^2 < 1/16:
// atanh u = u S(u^2) (odd_series_td, 2^-141), times 32.  Total below
// 5 2^-141.4 + 2^-140.9 + e_in < 2^-138.3 + e_in.
td atanh_td(td t, td c) noexcept {
  for (int i = 0; i < 5; ++i) {
    const td one_c = add(kOne, c);
    t = div(t, one_c);
    if (i < 4) c = root(div(add(c, c), one_c));
  }
  const td at = mul(t, odd_series_td(mul(t, t), false, 1.0));
  return {32.0 * at.a, 32.0 * at.b, 32.0 * at.c};
}

}  // namespace

big_b_td debye_big_b_precise(std::uint32_t nu, double x) noexcept {
  // Budget (relative errors unless said):
  //  - s^2 = (x - nu)(x + nu): both factors exact (two_sum), one mul: 2^-151;
  //    s = sqrt: 2^-144 + 2^-152 < 2^-143.9.
  //  - a = T or 1/T (s / nu or nu / s): one division, 2^-143 + 2^-143.9 < 2^-142.
  //  - d: s + x adds 2^-153 to s's 2^-143.9 (weighted by s / (s + x) <= 1),
  //    the division 2^-143: < 2^-142.
  //  - atan(a), 0 < a <= 1 (atan_td): below 2^-139 plus a's relative error
  //    (atan's relative condition number a / ((1 + a^2) atan a) is <= 1).
  //  - nat = nu atan(a): 2^-151 more; B = d -+ nat: 2^-153 (|d| + |nat|).
  //   => |error of B| <= 2^-138 (|d| + |nat|).
  const double nd = nu;
  big_b_td r;
  r.s = root(mul(to_td(two_sum(x, -nd)), to_td(two_sum(x, nd))));
  // T > 1 by the leading word: near T = 1 either identity holds, and atan_td
  // takes an a slightly above 1 as well.
  r.quarter = r.s.a > nd;
  const td a = r.quarter ? div(tdv(nd), r.s) : div(r.s, tdv(nd));
  const td nat = mul(atan_td(a), tdv(nd));
  const td d = -div(to_td(two_prod(nd, nd)), add(r.s, tdv(x)));
  r.b = add(d, r.quarter ? nat : -nat);
  r.err = 0x1p-138 * (magnitude(d) + magnitude(nat));
  return r;
}

// The cube root in triple-double, relative error below 2^-148.5 (of the
// root of the given a > 0): y0 = cbrt_t of a rounded to double-double
// (2^-99, plus a third of that rounding's 2^-106: delta0 <= 2^-98.9), one
// Newton step y0 + (a - y0^3) / (3 y0^2) with the residual in
// triple-double (two products and a sum, below 2^-149.6 |a|, moving the
// root by a third of that relative) and the correction, at most delta0 of
// the root, in binary64 (2^-50.4 of itself: 2^-149.3); Newton's own error
// delta0^2 is below 2^-197.
td cbrt_td(const td& a) noexcept {
  const dd y0 = cbrt_t(to_dd(a));
  const td y = to_td(y0);
  const td y2 = mul(y, y);
  return renorm(y0.hi, y0.lo, add(a, -mul(y2, y)).a / (3.0 * y2.a));
}

// q, t, rho in triple-double, rounded once; rho_err as derived in each
// branch, q and t within 2^-104 (their triple-double errors, 2^-143, and
// one rounding to double-double, 2^-106; make_geometry's callers only need
// relative errors of them).  t_A = (3 rho / 2)^(2/3): 3 rho / 2 (2^-151),
// cbrt_td (2^-148.5), its square (2^-151): the triple-double t_A within
// 2^-147 + (2/3) of rho's relative error (before rho's rounding to
// double-double).  The triple-double q (2^-142.9), rho and t_A go to *p.
geometry make_geometry_precise(std::uint32_t nu, double x, geometry_td& p) noexcept {
  geometry g;
  const double nd = nu;
  g.below = x < nd;
  const td diff = to_td(g.below ? two_sum(nd, -x) : two_sum(x, -nd));
  const td sum = to_td(two_sum(nd, x));
  const td nn = to_td(two_prod(nd, nd));
  const td q = div(mul(diff, sum), nn);  // mul 2^-151, division 2^-143
  const td t = root(q);                  // 2^-144 more
  g.q = to_dd(q);
  g.t = to_dd(t);
  g.q_rel = g.t_rel = 0x1p-104;
  if (q.a == 0.0) return g;  // x == nu
  td rho;
  double rho_rel = 0.0, rho_abs = 0.0;
  if (q.a <= 0.0625) {
    // rho = nu t^3 S(+-q) (atanh t - t or T - atan T): q 2^-142.9, t^3 q
    // 2^-142 more, S 2^-141 plus 0.2 of q's, two products 2^-150: < 2^-139.
    rho = mul(mul(mul(t, q), odd_series_td(q, !g.below, 3.0)), tdv(nd));
    rho_rel = 0x1p-139;
  } else if (g.below) {
    // rho = nu (atanh t - t), 1/4 < t <= 0.997 (rho <= kRhoOverflowY needs
    // that much for nu >= 50), c = x / nu: atanh_td 2^-138.3 + 2^-142.9, so
    // A = atanh t within 2^-138 |A|; A - t adds 2^-153 (|A| + |t|), t's own
    // 2^-142.9 |t|, and cancels by at most A / (A - t) <= 0.2554 / 0.0052 < 50
    // (at t = 1/4; the ratio falls with t): below 2^-132 of A - t, and the
    // product by nu 2^-151.
    const td c = div(tdv(x), tdv(nd));
    rho = mul(add(atanh_td(t, c), -t), tdv(nd));
    rho_rel = 0x1.13p-132;
  } else {
    // rho = x + B - [T > 1] nu pi/2 (debye_big_b_precise's B, error
    // 2^-138 (|d| + |nat|) <= 2^-138 (nu + x) (|d| <= nu, nat <= nu pi/4)),
    // the sum x + B 2^-153 (x + |B|), the subtraction of nu P (P the
    // three-word pi/2 within 2^-158 relative, the product 2^-151) 2^-150 nu.
    const big_b_td b = debye_big_b_precise(nu, x);
    rho = add(b.b, tdv(x));
    if (b.quarter) rho = add(rho, -mul(to_td(kPiOver2Td), tdv(nd)));
    rho_abs = b.err + 0x1p-150 * (3 * nd + 2 * x);
  }
  g.rho = to_dd(rho);
  g.rho_err = (std::fabs(g.rho.hi) * (rho_rel + 0x1.13p-106) + rho_abs) * (1 + 0x1p-40) + 0x1p-1000;
  // t_A as above.
  const td yn = cbrt_td(mul(rho, tdv(1.5)));
  p.q = q;
  p.rho = rho;
  p.ta = mul(yn, yn);
  p.ta_rel = (0x1p-147 + (2.0 / 3.0) * (rho_rel + rho_abs / std::fabs(rho.a))) * (1 + 0x1p-40);
  return g;
}

// The Debye phase for x > nu in triple-double (debye_phase_td):
// theta = nu (T - atan T) = x + B - [T > 1] nu pi/2, where
//   B = d - nu atan T (T <= 1),  B = d + nu atan(1/T) (T > 1),
//   d = sqrt(x^2 - nu^2) - x = -nu^2 / (s + x),  s = nu T = sqrt(x^2 - nu^2),
// as in make_geometry, whose double-double B errs by about nu 2^-100
// (|B| reaches 1.8 nu).  Here B comes from debye_big_b_precise, x and B are
// reduced by pi/2 separately in triple-double, pi/4 is taken off the
// reduced angle, and the sine and cosine are triple-double too, so the
// angle errs by at most 2^-136.4 nu + 2^-141.9.
//
// Budget (absolute errors of the angle):
//  - B: 2^-138 (|d| + |nat|) (debye_big_b_precise), below 2^-136.4 nu
//    (|d| <= nu, nat <= nu pi/2): 2^-105.4 at nu = 2^31.
//  - r2 = B - k_B P, P the three-word pi/2 (within 2^-158 relative): the
//    mul and the add 2^-150 |B| (|k_B P| <= |B| + 1), the constant
//    |k_B| 2^-157.3; |r2| <= pi/4 (1 + 2^-40).
//  - r1 = x - k_x pi/2 (rem_pio2, elementary_td.h): 2^-150.9 |r1| + 2^-200.3.
//  - r = r1 + r2 - P/2 (P/2 exact from P): two adds of at most 2^-153
//    (pi/2 (1 + 2^-40) + 3 pi/4), then r in [-3 pi/4, pi/4] (1 + 2^-39)
//    brought back to |r| <= pi/4 (1 + 2^-38) by one +P when below -pi/4
//    (2^-153 (3 pi/4 + pi/2), P's 2^-157.3): below 2^-150.2 in all, with
//    r1's 2^-151.6 inside 2^-150 4.
//  - sin r, cos r (sincos_reduced, |r| <= 0.8): 2^-143 relative each.
// In all: 2^-138 (|d| + |nat|) + 2^-150 (|B| + 4) + 2^-142.
phase_td debye_phase_td(std::uint32_t nu, double x, const big_b_td& bb) noexcept {
  const td pio2 = to_td(kPiOver2Td);

  // B = k_B pi/2 + r2.  |B| < 1.8 nu < 2^32: k_B fits 33 bits.
  const double kb = std::nearbyint(bb.b.a * 0x1.45f306dc9c883p-1);
  const td r2 = add(bb.b, -mul(pio2, tdv(kb)));
  td r1;
  const int kx = rem_pio2(x, r1);
  td r = add(add(r1, r2), {-0.5 * pio2.a, -0.5 * pio2.b, -0.5 * pio2.c});
  long long k = kx + (static_cast<long long>(kb) & 3) - (bb.quarter ? static_cast<long long>(nu & 3u) : 0);
  if (r.a < -0x1.921fb54442d18p-1) {
    r = add(r, pio2);
    --k;
  }
  phase_td p;
  sincos_reduced(r, p.s, p.c);
  switch (k & 3) {
    case 1: { const td tmp = p.c; p.c = -p.s; p.s = tmp; break; }
    case 2: p.c = -p.c; p.s = -p.s; break;
    case 3: { const td tmp = p.c; p.c = p.s; p.s = -tmp; break; }
    default: break;
  }
  p.err = bb.err + 0x1p-150 * (std::fabs(bb.b.a) + 4) + 0x1p-142 + 0x1p-1000;
  return p;
}

}  // namespace besself::detail::large_order
