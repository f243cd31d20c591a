// SPDX-License-Identifier: MIT
// Olver's truncation bound of the uniform expansion (DLMF 10.20.4-5,
// bessel/olver_bounds.h) against the true remainders: with J and Y from
// the oracle and Ai, Ai', Bi, Bi' from Arb, the two infinite sums
//   SA = sum A_k(zeta) nu^-2k,  SB = sum B_k(zeta) nu^-2k
// are recovered exactly from
//   J / phi = Ai(t) nu^-1/3 SA + Ai'(t) nu^-5/3 SB,
//  -Y / phi = Bi(t) nu^-1/3 SA + Bi'(t) nu^-5/3 SB
// (the Airy Wronskian Ai Bi' - Ai' Bi = 1/pi, DLMF 9.2.7), which gives the
// remainder of J and of Y after K terms of each sum.  Without the first
// omitted A_K nu^-2K Ai (or Bi), which the bound carries as it is, what
// remains is Olver's e1 (e2) with the normalisation: it must stay below
// the Airy weight times env_rel plus norm_rel |J| (|Y|).  The worst ratio
// is printed.
#include <arb.h>
#include <arb_hypgeom.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bessel/large_order_tables.h"
#include "bessel/turning_table.h"
#include "bessel/uniform.h"
#include "mpfr_number.h"
#include "oracle.h"

namespace {

using besself::detail::dd;
using namespace besself::detail::large_order;
using Mp = besself::testing::mpfr_at<320>;
constexpr long kPrec = 320;

double up(const mpfr_t a) {
  Mp b;
  mpfr_abs(b.v, a, MPFR_RNDU);
  return mpfr_get_d(b.v, MPFR_RNDU);
}

// sum_{n<N} c_n zeta^n (Horner), the table's coefficients exactly.
void maclaurin(const dd* c, int N, const mpfr_t zeta, mpfr_t out) {
  Mp w;
  mpfr_set_ui(out, 0, MPFR_RNDN);
  for (int n = N - 1; n >= 0; --n) {
    mpfr_mul(out, out, zeta, MPFR_RNDN);
    mpfr_set_d(w.v, c[n].hi, MPFR_RNDN);
    mpfr_add_d(w.v, w.v, c[n].lo, MPFR_RNDN);
    mpfr_add(out, out, w.v, MPFR_RNDN);
  }
}

// x with nu (2/3) |zeta|^(3/2) = rho on the side of the sign of zeta
// (zeta > 0: x < nu), by bisection in binary64; then rounded to binary32.
double x_at_zeta(double nu, double zeta) {
  const double rho = nu * (2.0 / 3.0) * std::pow(std::fabs(zeta), 1.5);
  const bool below = zeta > 0;
  double lo = below ? 0.0 : nu, hi = below ? nu : 4 * nu;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi), z = mid / nu;
    double r;
    if (below) {
      const double t = std::sqrt((1 - z) * (1 + z));
      r = nu * (std::atanh(t) - t);
    } else {
      const double t = std::sqrt((z - 1) * (z + 1));
      r = nu * (t - std::atan(t));
    }
    if ((r > rho) == below) lo = mid; else hi = mid;
  }
  return static_cast<double>(static_cast<float>(0.5 * (lo + hi)));
}

// Ai, Ai', Bi, Bi' at t as MPFR values.
void airy_at(const mpfr_t t, mpfr_t ai, mpfr_t aip, mpfr_t bi, mpfr_t bip) {
  arb_t z, a, ap, b, bp;
  arb_init(z), arb_init(a), arb_init(ap), arb_init(b), arb_init(bp);
  arf_set_mpfr(arb_midref(z), t);
  arb_hypgeom_airy(a, ap, b, bp, z, kPrec + 64);
  arf_get_mpfr(ai, arb_midref(a), MPFR_RNDN);
  arf_get_mpfr(aip, arb_midref(ap), MPFR_RNDN);
  arf_get_mpfr(bi, arb_midref(b), MPFR_RNDN);
  arf_get_mpfr(bip, arb_midref(bp), MPFR_RNDN);
  arb_clear(z), arb_clear(a), arb_clear(ap), arb_clear(b), arb_clear(bp);
}

// zeta(x/nu) and the two sums SA, SB recovered from J, Y (the oracle) and
// Ai, Ai', Bi, Bi' (Arb) at t = nu^(2/3) zeta.
struct exact_sums {
  Mp zeta, sa, sb;
  double t = 0.0, phi = 0.0, ai = 0.0, aip = 0.0, bi = 0.0, bip = 0.0, j = 0.0, y = 0.0;
};
void recover_sums(std::uint32_t nu, double x, exact_sums& out) {
  Mp n, xx, z2, r, zeta, phi, t, w, ai, aip, bi, bip, jn, yn;
  mpfr_set_ui(n.v, nu, MPFR_RNDN);
  mpfr_set_d(xx.v, x, MPFR_RNDN);
  mpfr_div(z2.v, xx.v, n.v, MPFR_RNDN);
  mpfr_sqr(z2.v, z2.v, MPFR_RNDN);
  mpfr_ui_sub(z2.v, 1, z2.v, MPFR_RNDN);  // 1 - z^2
  const bool below = mpfr_sgn(z2.v) > 0;
  // (2/3) |zeta|^(3/2) = atanh s - s or s - atan s, s = sqrt|1 - z^2|.
  mpfr_abs(w.v, z2.v, MPFR_RNDN);
  mpfr_sqrt(w.v, w.v, MPFR_RNDN);
  if (below) {
    mpfr_atanh(r.v, w.v, MPFR_RNDN);
    mpfr_sub(r.v, r.v, w.v, MPFR_RNDN);
  } else {
    mpfr_atan(r.v, w.v, MPFR_RNDN);
    mpfr_sub(r.v, w.v, r.v, MPFR_RNDN);
  }
  mpfr_mul_d(r.v, r.v, 1.5, MPFR_RNDN);
  mpfr_cbrt(zeta.v, r.v, MPFR_RNDN);
  mpfr_sqr(zeta.v, zeta.v, MPFR_RNDN);
  if (!below) mpfr_neg(zeta.v, zeta.v, MPFR_RNDN);
  // phi = (4 zeta / (1 - z^2))^(1/4).
  mpfr_mul_ui(phi.v, zeta.v, 4, MPFR_RNDN);
  mpfr_div(phi.v, phi.v, z2.v, MPFR_RNDN);
  mpfr_sqrt(phi.v, phi.v, MPFR_RNDN);
  mpfr_sqrt(phi.v, phi.v, MPFR_RNDN);
  // t = nu^(2/3) zeta.
  mpfr_cbrt(w.v, n.v, MPFR_RNDN);
  mpfr_sqr(w.v, w.v, MPFR_RNDN);
  mpfr_mul(t.v, zeta.v, w.v, MPFR_RNDN);
  airy_at(t.v, ai.v, aip.v, bi.v, bip.v);
  oracle_bessel('j', nu, xx.v, jn.v);
  oracle_bessel('y', nu, xx.v, yn.v);
  out.t = mpfr_get_d(t.v, MPFR_RNDN);
  out.phi = mpfr_get_d(phi.v, MPFR_RNDN);
  out.ai = mpfr_get_d(ai.v, MPFR_RNDN);
  out.aip = mpfr_get_d(aip.v, MPFR_RNDN);
  out.bi = mpfr_get_d(bi.v, MPFR_RNDN);
  out.bip = mpfr_get_d(bip.v, MPFR_RNDN);
  out.j = mpfr_get_d(jn.v, MPFR_RNDN);
  out.y = mpfr_get_d(yn.v, MPFR_RNDN);
  mpfr_div(jn.v, jn.v, phi.v, MPFR_RNDN);
  mpfr_div(yn.v, yn.v, phi.v, MPFR_RNDN);
  mpfr_neg(yn.v, yn.v, MPFR_RNDN);
  // a = pi (j Bi' - y Ai') = nu^-1/3 SA, b = pi (y Ai - j Bi) = nu^-5/3 SB.
  Mp sa, sb, u, pi;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  mpfr_mul(sa.v, jn.v, bip.v, MPFR_RNDN);
  mpfr_mul(u.v, yn.v, aip.v, MPFR_RNDN);
  mpfr_sub(sa.v, sa.v, u.v, MPFR_RNDN);
  mpfr_mul(sa.v, sa.v, pi.v, MPFR_RNDN);
  mpfr_mul(sb.v, yn.v, ai.v, MPFR_RNDN);
  mpfr_mul(u.v, jn.v, bi.v, MPFR_RNDN);
  mpfr_sub(sb.v, sb.v, u.v, MPFR_RNDN);
  mpfr_mul(sb.v, sb.v, pi.v, MPFR_RNDN);
  mpfr_cbrt(w.v, n.v, MPFR_RNDN);  // nu^(1/3)
  mpfr_mul(sa.v, sa.v, w.v, MPFR_RNDN);
  mpfr_pow_ui(u.v, w.v, 5, MPFR_RNDN);
  mpfr_mul(sb.v, sb.v, u.v, MPFR_RNDN);
  mpfr_set(out.zeta.v, zeta.v, MPFR_RNDN);
  mpfr_set(out.sa.v, sa.v, MPFR_RNDN);
  mpfr_set(out.sb.v, sb.v, MPFR_RNDN);
}

// The part of the remainder Olver's e1, e2 and the normalisation bound, for
// J (f = 0) and Y (f = 1): with dA = SA - (sums taken) - (first omitted term
// the method charges as it is) and dB = SB - (sums taken), the remainder
// of the bracket over phi nu^(-1/3) is Ai dA + Ai' nu^(-4/3) dB; its ratio
// to w(t) env_rel + norm_rel |J| / (phi nu^(-1/3)).  Returns -1 when the
// bound is below what the recovered sums resolve (relative to SA and SB,
// so times |Ai| + |Ai'| nu^(-4/3)).
double olver_ratio(const exact_sums& ex, std::uint32_t nu, int f, const mpfr_t da, const mpfr_t db,
                   const olver_remainder& rem, double resolved) {
  const double n13 = std::cbrt(static_cast<double>(nu)), n43 = n13 * nu;
  const double y0 = f == 0 ? ex.ai : ex.bi, y1 = f == 0 ? ex.aip : ex.bip;
  const double value = std::fabs(f == 0 ? ex.j : ex.y);  // |J| / phi or |Y| / phi
  const double bound = olver_weight(ex.t, std::fabs(y0)) * rem.env_rel + rem.norm_rel * value * n13;
  if (bound <= resolved * (std::fabs(y0) + std::fabs(y1) / n43)) return -1.0;
  Mp e, w;
  mpfr_mul_d(e.v, da, y0, MPFR_RNDN);
  mpfr_mul_d(w.v, db, y1 / n43, MPFR_RNDN);
  mpfr_add(e.v, e.v, w.v, MPFR_RNDN);
  return up(e.v) / bound;
}

TEST(UniformRemainder, OlverBoundHolds) {
  const std::uint32_t orders[] = {50, 137, 400, 1000, 20000};
  const double ts[] = {-32, -16, -4, -2.3381, -1, -0.25, 0.25, 1, 4, 16, 32};
  // Remainders below this are not resolved by the double-double
  // coefficients and the 40 Maclaurin terms.
  constexpr double kResolved = 0x1p-95;
  double worst = 0.0;
  int checked = 0;
  for (std::uint32_t nu : orders) {
    const double n23 = std::cbrt(static_cast<double>(nu) * nu);
    for (double tt : ts) {
      if (std::fabs(tt) / n23 > 0.5) continue;
      const double x = x_at_zeta(nu, tt / n23);
      if (!(x != nu)) continue;
      exact_sums ex;
      recover_sums(nu, x, ex);
      Mp n, inv2;
      mpfr_set_ui(n.v, nu, MPFR_RNDN);
      mpfr_sqr(inv2.v, n.v, MPFR_RNDN);
      mpfr_ui_div(inv2.v, 1, inv2.v, MPFR_RNDN);
      for (int K : {3, 5}) {
        Mp d[2], c, pw;
        for (int which = 0; which < 2; ++which) {
          const auto& tab = which == 0 ? kUniformA : kUniformB;
          mpfr_set(d[which].v, which == 0 ? ex.sa.v : ex.sb.v, MPFR_RNDN);
          mpfr_set_ui(pw.v, 1, MPFR_RNDN);
          for (int k = 0; k <= K; ++k) {
            if (k == K && which == 1) break;  // no B_K term in the bound
            maclaurin(tab[k], kUniformDegree, ex.zeta.v, c.v);
            mpfr_mul(c.v, c.v, pw.v, MPFR_RNDN);
            mpfr_sub(d[which].v, d[which].v, c.v, MPFR_RNDN);
            mpfr_mul(pw.v, pw.v, inv2.v, MPFR_RNDN);
          }
        }
        double apw = 1.0;
        for (int k = 0; k < K; ++k) apw /= static_cast<double>(nu) * nu;
        const olver_remainder rem = K == 3 ? olver_remainder_of<3>(nu, apw) : olver_remainder_of<5>(nu, apw);
        for (int f = 0; f < 2; ++f) {
          const double r = olver_ratio(ex, nu, f, d[0].v, d[1].v, rem, kResolved);
          if (r < 0) continue;
          char where[128];
          std::snprintf(where, sizeof where, "nu %u, x %a (t %g), K %d, %s", nu, x, tt, K, f == 0 ? "J" : "Y");
          SCOPED_TRACE(where);
          EXPECT_LE(r, 1.0);
          worst = std::max(worst, r);
          ++checked;
        }
      }
    }
  }
  std::printf("    %d remainders checked; worst true remainder / Olver's bound: %.3g\n", checked, worst);
  EXPECT_GT(checked, 0);
}

// The binary64 sums from the piecewise coefficients (turning_sums), whose
// bounds gather the fits' proven errors, their roundings, the first
// omitted A_6 (kOlverA6 nu^-12) and Olver's bound for K = 6: against the
// exact SA, SB at orders from 11 (where the truncation weighs most) to
// 1000 (the large-order methods use them too: turning_large) over the
// whole table, t = nu^(2/3) zeta up to +-12.8 where the kernels use it,
// the piece boundaries included (zeta = kTurningZetaMin + i/4 covers
// them).  The errors of the sums, dA = SA - s.sa and dB = SB - s.sb, enter
// J and Y as Ai dA + Ai' nu^(-4/3) dB: beyond |Ai| sa.err + |Ai'|
// nu^(-4/3) sb.err that is Olver's part.
TEST(UniformRemainder, TurningSumsWithinTheirBound) {
  const std::uint32_t orders[] = {11, 12, 14, 19, 26, 37, 49, 50, 90, 127, 400, 1000};
  double worst_a = 0.0, worst_b = 0.0;
  int checked = 0;
  for (std::uint32_t nu : orders) {
    const double n23 = std::cbrt(static_cast<double>(nu) * nu);
    for (int i = 0; i <= 4 * (kTurningZetaMax - kTurningZetaMin); ++i) {
      for (double off : {-0x1p-20, 0x1p-7, 0.1}) {
        const double z0 = kTurningZetaMin + i / 4.0 + off;
        if (!(z0 > kTurningZetaMin && z0 < kTurningZetaMax) || std::fabs(z0 * n23) > 12.8 || std::fabs(z0) < 0x1p-12)
          continue;
        const double x = x_at_zeta(nu, z0);
        if (!(x != nu)) continue;
        exact_sums ex;
        recover_sums(nu, x, ex);
        // zeta rounded to binary64, with its rounding as the input's error.
        const double zd = mpfr_get_d(ex.zeta.v, MPFR_RNDN);
        Mp d;
        mpfr_sub_d(d.v, ex.zeta.v, zd, MPFR_RNDN);
        uniform_sums<double> s;
        ASSERT_TRUE(turning_sums(nu, zd, up(d.v), s)) << "nu " << nu << ", zeta " << zd;
        char where[128];
        std::snprintf(where, sizeof where, "nu %u, x %a, zeta %g", nu, x, zd);
        SCOPED_TRACE(where);
        Mp da, db;
        mpfr_sub_d(da.v, ex.sa.v, s.sa.v, MPFR_RNDN);
        mpfr_sub_d(db.v, ex.sb.v, s.sb.v, MPFR_RNDN);
        const double n43 = std::cbrt(static_cast<double>(nu)) * nu;
        for (int f = 0; f < 2; ++f) {
          const double y0 = std::fabs(f == 0 ? ex.ai : ex.bi), y1 = std::fabs(f == 0 ? ex.aip : ex.bip);
          const double value = std::fabs(f == 0 ? ex.j : ex.y) * std::cbrt(static_cast<double>(nu));
          const olver_remainder rem = olver_remainder_of<6>(nu, s.apw);
          const double bound = y0 * s.sa.err + y1 / n43 * s.sb.err + olver_weight(ex.t, y0) * rem.env_rel +
                               rem.norm_rel * value;
          Mp e, w;
          mpfr_mul_d(e.v, da.v, f == 0 ? ex.ai : ex.bi, MPFR_RNDN);
          mpfr_mul_d(w.v, db.v, (f == 0 ? ex.aip : ex.bip) / n43, MPFR_RNDN);
          mpfr_add(e.v, e.v, w.v, MPFR_RNDN);
          EXPECT_LE(up(e.v), bound) << (f == 0 ? "J" : "Y");
          (f == 0 ? worst_a : worst_b) = std::max(f == 0 ? worst_a : worst_b, up(e.v) / bound);
        }
        ++checked;
      }
    }
  }
  std::printf("    %d points; worst error / bound: J %.3g, Y %.3g\n", checked, worst_a, worst_b);
}

}  // namespace
