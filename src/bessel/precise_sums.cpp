// SPDX-License-Identifier: MIT
// The large-order last method's sums in triple-double: Debye's 10.19.6 for
// x > nu (debye.h's debye_above, with its terms and Olver's bound), on the
// triple-double geometry and phase of precise_geometry.cpp, and Olver's
// uniform expansion (uniform.h's uniform, its terms and truncation rule)
// with the Airy functions of precise_airy.cpp.
//
// Why: debye_above<dd> ends near 2^-96.5 of the envelope, its own rounding
// (2^-101 per operation on terms up to 2^-10) and, at rho near kRhoDebye,
// its truncation after U_20 (2^-104).  Next to a zero the value is small
// against the envelope, so that is what decides how often the rounding
// stays undecided.  Here every term is formed in triple-double (2^-150 per
// operation), the coefficients of D_1..D_3 (the terms above 2^-26) are
// exact to 2^-158, those of D_4..D_20 (kDebyeD) to 2^-106 of terms below
// 2^-31, and D_21..D_25 (binary32) to 2^-24 of terms below 2^-107: the sum
// errs by about 2^-135, the truncation (Olver's bound, proven) reaches
// 2^-118 at rho = kRhoDebye (25 terms, V_25 near 2^-120) and less beyond,
// and the phase adds 2^-136.4 nu + 2^-142 (debye_phase_td).
#include <cmath>
#include <cstdint>

#include "bessel/airy.h"
#include "bessel/debye.h"
#include "bessel/geometry.h"
#include "bessel/large_order_tables.h"
#include "bessel/precise_ops.h"
#include "bessel/precise_tables.h"
#include "bessel/uniform.h"
#include "fp/constants.h"
#include "fp/td.h"
#include "fp/ziv_probe.h"

namespace besself::detail::large_order {
namespace {

using namespace tdo;

// The terms are summed until one is below this (relative to the leading 1).
constexpr double kTolPrecise = 0x1p-120;

// d[k][i] (large_order_tables.h's layout) in triple-double, and its
// relative error bound: exact to three words for k <= kDebyeTdTerms, a
// double-double below kDebyeHighFirst, binary32 beyond.
td debye_coef(int k, int i, double& rel) noexcept {
  if (k <= kDebyeTdTerms) {
    rel = 0x1p-158;
    return to_td(kDebyeDTd[kDebyeOffset[k] - 1 + i]);
  }
  if (k < kDebyeHighFirst) {
    rel = 0x1p-106;
    return to_td(kDebyeD[kDebyeOffset[k] + i]);
  }
  rel = 0x1p-24;
  return tdv(kDebyeDHigh[kDebyeHighOffset[k - kDebyeHighFirst] + i]);
}

// |D_k(y)| (rev: |sum_i d[k][i] y^(k-i)|) for y < 0, where every term has
// one sign (the coefficients alternate, debye_signs_alternate): each Horner
// level r y + d adds two values of one sign, so its relative error is at
// most the larger of r's plus y's plus the product's (2^-151) and d's,
// plus the sum's (2^-153).  Over k levels: at most c_rel + k (y_rel +
// 2^-150.6), c_rel (returned) the largest coefficient error.
td debye_poly_abs(int k, const td& y, bool rev, double& c_rel) noexcept {
  td r = debye_coef(k, rev ? 0 : k, c_rel);
  for (int j = 1; j <= k; ++j) {
    double rel;
    r = add(mul(r, y), debye_coef(k, rev ? j : k - j, rel));
    c_rel = std::fmax(c_rel, rel);
  }
  return r.a < 0 ? -r : r;
}

// v rounded to double-double, and the rounding's error bound: the leading
// pair summed exactly (two_sum), the low word and the third summed once
// (2^-53 of that sum, round-to-nearest), then an exact fast_two_sum.  Where
// v lies within half a binary64 ulp of a binary64 number B (a rounding
// boundary, say), the leading word is B and the bound 2^-53 of |v - B|.
dd to_dd_bounded(const td& v, double& err) noexcept {
  const dd r = two_sum(v.a, v.b);
  const double l = r.lo + v.c;
  err = 0x1p-53 * std::fabs(l);
  probe_result_rounding(err * (1 + 0x1p-40));
  return fast_two_sum(r.hi, l);
}

}  // namespace

// As debye_above (debye.h): V_k / nu^k = w^k |D_k(-T^2)|, w = 1/(nu T^3)
// = nu^2 / s^3 (T <= 1), or w^k |Drev_k(-1/T^2)|, w = 1/(nu T) = 1/s
// (T > 1), s = nu T; P = 1 + sum (-1)^m V_2m, Q = sum (-1)^m V_(2m+1),
// A = sqrt(2 / (pi s)), J = A (P cos xi + Q sin xi), Y = A (P sin xi -
// Q cos xi).
//
// Budget (relative unless said):
//  - s (debye_big_b_precise) 2^-143.9; s^2 2^-143.9 2 + 2^-151; w: s^3
//    and a division 2^-140.9, or 1/s 2^-142.4; y = -s^2/nu^2 or
//    -nu^2/s^2 (nu^2 exact by two_prod) 2^-141.6: both below kGeomRel.
//    Per level and power: 2 kGeomRel + 2^-151 + 2^-150.6 < 2 kGeomRel + 2^-149.
//  - term k: w^k by k products (k (kGeomRel + 2^-151)), D_k as
//    debye_poly_abs, their product 2^-151: rel_k below.  v_k bounds the
//    exact V_k / nu^k: the computed magnitude times (1 + 2 rel_k).
//  - P and Q: each of the K additions errs by 2^-153 of its operands'
//    magnitudes, at most v_sum = 1 + sum v_k: K 2^-152 v_sum for both.
//  - truncation after the last included term k: Olver's
//    (3 + 8 v_1) v_k (debye_above_remainder); a term larger than the one
//    before is not included (the bound holds after any number of terms).
//  - the combination P c + Q s: c and s within ph.err absolute
//    (debye_phase_td, sine and cosine included), the two products and
//    the sum 2^-150 (|P| + |Q|); the sums' errors times |c|, |s| <= 1.
//  - A: 2/pi from kInvPiTd (2^-158), the division by s 2^-143 + 2^-143.9,
//    the root half of that plus 2^-144: below 2^-142.4; the product by A
//    2^-151.  Both relative to the result: (2^-142.4 + 2^-151) |A S|.
//  - the rounding to double-double (to_dd_bounded): 2^-53 of the low words'
//    sum, which next to a rounding boundary is 2^-53 of the distance to it.
bool debye_above_precise(std::uint32_t nu, double x, bool is_j, bounded<dd>& out, double& env) noexcept {
  constexpr double kGeomRel = 0x1p-140;
  const double nd = nu;
  const big_b_td bb = debye_big_b_precise(nu, x);
  const bool rev = bb.quarter;  // T > 1 by the leading word; both forms hold near T = 1
  const td nn = to_td(two_prod(nd, nd));
  const td s2 = mul(bb.s, bb.s);
  const td w = rev ? div(kOne, bb.s) : div(nn, mul(s2, bb.s));
  const td y = -(rev ? div(nn, s2) : div(s2, nn));

  td p = kOne, q{}, wk = kOne;
  double err = 0.0, v_prev = 1.0, v_sum = 1.0, v1 = 0.0, v_last = 1.0;
  int k = 1;
  for (; k <= kDebyeHighLast; ++k) {
    wk = mul(wk, w);
    double c_rel;
    const td vk = mul(wk, debye_poly_abs(k, y, rev, c_rel));
    const double rel = c_rel + k * (2 * kGeomRel + 0x1p-149) + 0x1p-151;
    const double v = magnitude(vk) * (1 + 2 * rel) + 0x1p-1000;
    if (k > 1 && v > v_prev) break;  // past the smallest term
    td& acc = (k & 1) ? q : p;
    acc = add(acc, ((k >> 1) & 1) ? -vk : vk);
    if (k == 1) v1 = v;
    v_sum += v;
    err += v * rel;
    v_prev = v_last = v;
    if (v <= kTolPrecise) break;
  }
  err += k * 0x1p-152 * v_sum + debye_above_remainder(v1, v_last);
  if (!(err < 1.0)) return false;

  const phase_td ph = debye_phase_td(nu, x, bb);
  const td sum = is_j ? add(mul(p, ph.c), mul(q, ph.s)) : add(mul(p, ph.s), -mul(q, ph.c));
  const double pq = (magnitude(p) + magnitude(q)) * (1 + 0x1p-50);
  const double err_s = err + pq * (ph.err + 0x1p-150);
  const td amp = root(div(mul(tdv(2.0), to_td(kInvPiTd)), bb.s));
  const td v = mul(amp, sum);
  double e_dd;
  out.v = to_dd_bounded(v, e_dd);
  const double aa = magnitude(amp);
  env = aa * pq;
  out.err = (aa * err_s * (1 + 0x1p-141) + magnitude(v) * (0x1.8p-143 + 0x1p-151) + e_dd) * (1 + 0x1p-40);
  return true;
}

namespace {

// sum_{n<N} c_n z^n in triple-double from a table of A_k or B_k, N the
// fewest terms whose tail bound (uniform_coef_dd's: the first omitted term
// over 1 - ratio_bound[N] az, proven for the cuts 4 to 39, uniform.h) is at
// most tol, az >= |z|.  Horner: each level errs by 2^-150 of its absolute
// sum, which reaches the result times az^j: N 2^-150 of a = sum |c_n|
// az^n; the double-double coefficients 2^-106 of a; z's error through
// da = sum n |c_n| az^(n-1).
td uniform_coef_td(const dd* c, const double* ratio, double az, double tol, const td& z, double z_abs_err,
                   double& err) noexcept {
  double az_n;
  const int N = uniform_terms(c, ratio, az, tol, kUniformN<dd>, az_n);
  const double fall = 1.0 - ratio[N] * az;
  const double tail = fall > 0.0 ? std::fabs(c[N].hi) * az_n / fall : 0x1p1000;
  td r = to_td(c[N - 1]);
  double a = std::fabs(c[N - 1].hi), da = 0.0;
  for (int n = N - 1; n-- > 0;) {
    r = add(mul(r, z), to_td(c[n]));
    da = da * az + a;
    a = a * az + std::fabs(c[n].hi);
  }
  err = ((N * 0x1p-150 + 0x1p-106) * a + da * z_abs_err + tail) * (1 + 0x1p-40);
  return r;
}

}  // namespace

// Olver's 10.20.4-5 as uniform (uniform.h) with every quantity in
// triple-double:
//   J =  phi [Ai(t_A) nu^(-1/3) SA + Ai'(t_A) nu^(-5/3) SB],
//   Y = -phi [Bi(t_A) nu^(-1/3) SA + Bi'(t_A) nu^(-5/3) SB],
// t_A from make_geometry_precise (gt.ta, within gt.ta_rel), zeta = t_A
// nu^(-2/3), phi = (4 |zeta| / q)^(1/4) (2^(1/3) at x = nu), SA = 1 + sum_{k=1..4} A_k nu^-2k,
// SB = sum_{k=0..4} B_k nu^-2k, each A_k, B_k to a tail below
// kTolUniform of the sum's leading term after its factor nu^-2k, the
// first omitted A_5 nu^-10 (its value and Maclaurin tail) and the rest of
// Olver's bound (bessel/olver_bounds.h, K = 5).  Budget (relative):
//  - nu^(1/3) by cbrt_td (2^-148.5), nu^(-1/3) one division (2^-143),
//    nu^-2 one division (2^-143), nu^(-5/3) = nu^(1/3) nu^-2 a product:
//    each below kNRel.  zeta: t_A's, twice nu^(-1/3)'s and two products.
//  - phi: 4 |zeta| / q (q within 2^-142.9, the division 2^-143), two
//    square roots (half the argument's error plus 2^-144 each).
//  - SA, SB: uniform_coef_td's bound per A_k, B_k, the k products by nu^-2
//    and the one by A_k ((k + 1) 2^-142 of |A_k| nu^-2k), and the sum.
//  - the Airy pair (airy_pair_td), moved by t_A's error through y' and
//    y'' = t y.
//  - the combination: four products and a sum (2^-149 of the body), the
//    factor phi (its error and the product: relative to the result), and
//    the rounding to double-double (to_dd_bounded).
bool uniform_precise(const geometry_td& gt, bool below, double nd, bool is_j, bounded<dd>& out,
                     double& env) noexcept {
  constexpr double kNRel = 0x1p-142;
  constexpr double kTolUniform = 0x1p-125;
  const td cn = cbrt_td(tdv(nd));
  const td n13 = div(kOne, cn);
  td ta = gt.ta;
  td zeta = mul(mul(ta, n13), n13);
  const double zeta_rel = gt.ta_rel + 2 * kNRel + 0x1p-150;
  if (std::fabs(zeta.a) > kZetaMax || std::fabs(ta.a) > kAiryMaxArg) return false;
  // At x = nu (q = 0: t_A = zeta = 0) phi is its limit 2^(1/3).
  const td phi = gt.q.a == 0.0 ? cbrt_td(tdv(2.0)) : root(root(div(mul(zeta, tdv(4.0)), gt.q)));
  const double phi_rel = (zeta_rel + 0x1.1p-142) / 4 + 0x1.8p-144;
  if (!below) {
    ta = -ta;
    zeta = -zeta;
  }
  const double ta_err = std::fabs(ta.a) * gt.ta_rel * (1 + 0x1p-50);
  const double zeta_err = std::fabs(zeta.a) * zeta_rel * (1 + 0x1p-50);

  bounded<td> y0, y1;
  airy_pair_td(ta, !is_j, y0, y1);
  const double ay0 = magnitude(y0.v), ay1 = magnitude(y1.v);
  const double e0 = y0.err + (ay1 + y1.err) * ta_err * 1.01;
  const double e1 = y1.err + (std::fabs(ta.a) + ta_err) * (ay0 + y0.err) * ta_err * 1.01;

  const td inv2 = div(kOne, to_td(two_prod(nd, nd)));
  const double ainv2 = magnitude(inv2) * (1 + 0x1p-50);
  const double az = std::fabs(zeta.a) * (1 + 0x1p-50);
  // j = 0: SA and the A_k, j = 1: SB and the B_k.
  const dd(*const tables[2])[kUniformDegree] = {kUniformA, kUniformB};
  const uniform_ratios* const ratios[2] = {&kUniformRatioA, &kUniformRatioB};
  const double lead[2] = {1.0, std::fabs(kUniformB[0][0].hi)};
  constexpr int K = kUniformK<dd>;
  td sums[2] = {kOne, {}}, pw = kOne;
  double errs[2] = {0.0, 0.0}, apw = 1.0;
  for (int k = 0; k < K; ++k) {
    for (int j = k == 0; j < 2; ++j) {
      double e;
      const td c = uniform_coef_td(tables[j][k], (*ratios[j])[k].data(), az, kTolUniform * lead[j] / apw, zeta,
                                   zeta_err, e);
      sums[j] = add(sums[j], mul(c, pw));
      errs[j] += (e + magnitude(c) * (k + 1) * 0x1p-142) * apw;
    }
    pw = mul(pw, inv2);
    apw *= ainv2;
  }
  for (int j = 0; j < 2; ++j) {
    // The first omitted A_K (Olver's bound has no B_K term); each of the K
    // additions into SA or SB: 2^-153 of its operands, whose partial sums
    // stay within 1% of the whole (the terms after the first are below
    // 2^-11 of it).
    if (j == 0) {
      double e;
      const double c = uniform_coef<double>(tables[0][K], 12, zeta.a, 0.0, e);
      errs[0] += (std::fabs(c) + e) * apw;
    }
    errs[j] += K * 0x1.1p-152 * magnitude(sums[j]);
  }
  const td& sa = sums[0];
  const td& sb = sums[1];
  const double sa_err = errs[0], sb_err = errs[1];

  const td n53 = mul(cn, inv2);
  const td body_v = add(mul(mul(y0.v, n13), sa), mul(mul(y1.v, n53), sb));
  td r = mul(body_v, phi);
  if (!is_j) r = -r;
  double e_dd;
  out.v = to_dd_bounded(r, e_dd);
  const double an13 = magnitude(n13), an53 = magnitude(n53);
  const double asa = magnitude(sa), asb = magnitude(sb), aphi = magnitude(phi);
  const double body = an13 * ay0 * asa + an53 * ay1 * asb;
  out.err = (aphi * (an13 * (ay0 * sa_err + e0 * (asa + sa_err)) + an53 * (ay1 * sb_err + e1 * (asb + sb_err)) +
                     body * (kNRel + 0x1p-149)) +
             magnitude(r) * (phi_rel + 0x1p-151) + e_dd) *
            (1 + 0x1p-40);
  out.err = olver_total_error(out.err, std::fabs(out.v.hi) * (1 + 0x1p-50), aphi * an13 * (1 + 0x1p-50), ta.a,
                              ay0 + e0, K, nd, apw);
  double env_airy = ay0;
  if (ta.a < 0) {
    // As uniform: an estimate of the Airy modulus from the one pair.
    const double at = -ta.a;
    env_airy = 0.5 * (ay0 + ay1 / std::sqrt(at > 1.0 ? at : 1.0));
  }
  env = aphi * an13 * env_airy;
  return true;
}

}  // namespace besself::detail::large_order
