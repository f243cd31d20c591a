// SPDX-License-Identifier: MIT
// The Debye phase xi = nu (T - atan T) - pi/4, T = sqrt((x/nu)^2 - 1), of
// both reductions (bessel/geometry.h) against MPFR at 400 bits: cos xi and
// sin xi within each one's bound, from nu = 50 to 2^31 - 1 and x from just
// above nu to 2^100.  The triple-double phase's bound stays near
// 2^-136.4 nu + 2^-142 where the double-double one grows like nu 2^-100.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bessel/geometry.h"
#include "bessel/large_order.h"

namespace {

using namespace besself::detail;
using namespace besself::detail::large_order;

// The larger of |cos xi - p.c| and |sin xi - p.s|, at 400 bits (enough for
// arguments up to 2^100).
double phase_error(std::uint32_t nu, double x, const td& c, const td& s) {
  mpfr_t n, xx, t, a, xi, w;
  mpfr_inits2(400, n, xx, t, a, xi, w, nullptr);
  mpfr_set_ui(n, nu, MPFR_RNDN);
  mpfr_set_d(xx, x, MPFR_RNDN);
  mpfr_mul(t, xx, xx, MPFR_RNDN);
  mpfr_mul(a, n, n, MPFR_RNDN);
  mpfr_sub(t, t, a, MPFR_RNDN);
  mpfr_sqrt(t, t, MPFR_RNDN);  // s = nu T
  mpfr_div(a, t, n, MPFR_RNDN);
  mpfr_atan(a, a, MPFR_RNDN);
  mpfr_mul(a, a, n, MPFR_RNDN);
  mpfr_sub(xi, t, a, MPFR_RNDN);
  mpfr_const_pi(a, MPFR_RNDN);
  mpfr_div_ui(a, a, 4, MPFR_RNDN);
  mpfr_sub(xi, xi, a, MPFR_RNDN);
  double worst = 0;
  for (int k = 0; k < 2; ++k) {
    if (k == 0) mpfr_cos(a, xi, MPFR_RNDN); else mpfr_sin(a, xi, MPFR_RNDN);
    const td& v = k == 0 ? c : s;
    for (double word : {v.a, v.b, v.c}) {
      mpfr_set_d(w, word, MPFR_RNDN);
      mpfr_sub(a, a, w, MPFR_RNDN);
    }
    worst = std::max(worst, std::fabs(mpfr_get_d(a, MPFR_RNDN)));
  }
  mpfr_clears(n, xx, t, a, xi, w, nullptr);
  return worst;
}

TEST(DebyePhase, TripleDoubleWithinItsBoundAtEveryOrder) {
  const std::uint32_t orders[] = {50, 1000, 123457, 10000000, 1u << 30, 2147483647u};
  const double ratios[] = {1.0 + 0x1p-20, 1.0001, 1.01, 1.031, 1.2, 1.4142, 2.0, 7.5, 1e3, 1e9, 1e20};
  for (std::uint32_t nu : orders) {
    for (double r : ratios) {
      const double x = static_cast<double>(static_cast<float>(nu * r));
      if (!(x > nu)) continue;
      const geometry g = make_geometry(nu, x);
      if (g.rho.hi < 1.0) continue;  // the phase matters where Debye's expansion serves
      const phase_td precise = debye_phase_td(nu, x, debye_big_b_precise(nu, x));
      const phase plain = debye_phase(nu, x, g, false);
      char where[96];
      std::snprintf(where, sizeof where, "nu %u, x %a: bounds 2^%.1f, 2^%.1f", nu, x, std::log2(precise.err),
                    std::log2(plain.err));
      SCOPED_TRACE(where);
      EXPECT_LE(phase_error(nu, x, precise.c, precise.s), precise.err);
      EXPECT_LE(phase_error(nu, x, to_td(plain.c), to_td(plain.s)), plain.err);
      EXPECT_LT(precise.err, 0x1p-136 * nu + 0x1p-141);
      // Where the double-double phase's bound has grown, the triple-double
      // one's is smaller.
      if (plain.err > 0x1p-90) {
        EXPECT_LT(precise.err, plain.err);
      }
    }
  }
}

// rho = nu (atanh t - t) (x < nu) or nu (T - atan T) (x > nu) at 400 bits.
void rho_exact(std::uint32_t nu, double x, mpfr_t rho) {
  mpfr_t n, xx, t, a;
  mpfr_inits2(400, n, xx, t, a, nullptr);
  mpfr_set_ui(n, nu, MPFR_RNDN);
  mpfr_set_d(xx, x, MPFR_RNDN);
  mpfr_div(t, xx, n, MPFR_RNDN);
  mpfr_sqr(t, t, MPFR_RNDN);
  if (x < nu) mpfr_ui_sub(t, 1, t, MPFR_RNDN); else mpfr_sub_ui(t, t, 1, MPFR_RNDN);
  mpfr_sqrt(t, t, MPFR_RNDN);
  if (x < nu) mpfr_atanh(a, t, MPFR_RNDN); else mpfr_atan(a, t, MPFR_RNDN);
  if (x < nu) mpfr_sub(a, a, t, MPFR_RNDN); else mpfr_sub(a, t, a, MPFR_RNDN);
  mpfr_mul(rho, a, n, MPFR_RNDN);
  mpfr_clears(n, xx, t, a, nullptr);
}

// |exact - (v.hi + v.lo)| for an MPFR value.
double abs_error(const mpfr_t exact, dd v) {
  mpfr_t d;
  mpfr_init2(d, 400);
  mpfr_sub_d(d, exact, v.hi, MPFR_RNDN);
  mpfr_sub_d(d, d, v.lo, MPFR_RNDN);
  const double e = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  mpfr_clear(d);
  return e;
}

// The last method's geometry on the three ways it forms rho (the series
// for q <= 1/16, atanh below and x + B above the turning point beyond it),
// from nu = 50 to 2^31 - 1 wherever it serves (rho up to the early returns
// below, up to Debye's threshold above): rho and t_A within their bounds,
// rho's bound near 2^-104 relative whatever nu, t_A's below 2^-125, and
// rho's below the double-double geometry's once that one has grown with nu.
TEST(PreciseGeometry, RhoAndAiryArgumentWithinTheirBoundsAtEveryOrder) {
  const std::uint32_t orders[] = {50, 333, 1000, 4321, 20000, 123457, 10000000, 2147483647u};
  const double offsets[] = {-0.9, -0.5, -0.3, -0.2, -0.06, -0.03, -1e-3, -1e-5, -1e-8,
                            1e-8, 1e-5, 1e-3, 0.03, 0.0313, 0.04, 0.1, 0.3, 1.0};
  int reached[3] = {0, 0, 0};  // series, atanh, x + B
  for (std::uint32_t nu : orders) {
    for (double f : offsets) {
      const double x = static_cast<double>(static_cast<float>(nu * (1.0 + f)));
      if (x == nu) continue;
      const geometry plain = make_geometry(nu, x);
      if (plain.rho.hi > (x < nu ? kRhoOverflowY : kRhoDebye)) continue;
      geometry_td gt;
      const geometry g = make_geometry_precise(nu, x, gt);
      mpfr_t rho, ta;
      mpfr_inits2(400, rho, ta, nullptr);
      rho_exact(nu, x, rho);
      mpfr_mul_d(ta, rho, 1.5, MPFR_RNDN);
      mpfr_cbrt(ta, ta, MPFR_RNDN);
      mpfr_sqr(ta, ta, MPFR_RNDN);
      char where[128];
      std::snprintf(where, sizeof where, "nu %u, x %a: rho %.4g, bounds 2^%.1f, plain 2^%.1f", nu, x, g.rho.hi,
                    std::log2(g.rho_err), std::log2(plain.rho_err));
      SCOPED_TRACE(where);
      EXPECT_LE(abs_error(rho, g.rho), g.rho_err);
      // The triple-double t_A, within its own bound.
      mpfr_sub_d(ta, ta, gt.ta.a, MPFR_RNDN);
      mpfr_sub_d(ta, ta, gt.ta.b, MPFR_RNDN);
      EXPECT_LE(abs_error(ta, {gt.ta.c, 0.0}), gt.ta_rel * gt.ta.a);
      EXPECT_LE(gt.ta_rel, 0x1p-125);
      EXPECT_LE(g.rho_err, 0x1p-103 * g.rho.hi + 0x1p-130 * nu);
      if (plain.rho_err > 0x1p-95 * plain.rho.hi) {
        EXPECT_LT(g.rho_err, plain.rho_err);
      }
      mpfr_clears(rho, ta, nullptr);
      ++reached[plain.q.hi <= 0.0625 ? 0 : x < nu ? 1 : 2];
    }
  }
  for (int b : reached) EXPECT_GT(b, 5);
}

}  // namespace
