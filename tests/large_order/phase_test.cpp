// SPDX-License-Identifier: MIT
// The Debye phase xi = nu (T - atan T) - pi/4, T = sqrt((x/nu)^2 - 1), of
// both reductions (bessel/geometry.h) against MPFR at 400 bits: cos xi and
// sin xi within each one's bound, from nu = 50 to 2^31 - 1 and x from just
// above nu to 2^100.  The triple-double phase's bound stays near 2^-96
// where the double-double one grows like nu 2^-100.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bessel/geometry.h"

namespace {

using namespace besself::detail;
using namespace besself::detail::large_order;

// The larger of |cos xi - p.c| and |sin xi - p.s|, at 400 bits (enough for
// arguments up to 2^100).
double phase_error(std::uint32_t nu, double x, const phase& p) {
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
    const dd v = k == 0 ? p.c : p.s;
    mpfr_set_d(w, v.hi, MPFR_RNDN);
    mpfr_sub(a, a, w, MPFR_RNDN);
    mpfr_set_d(w, v.lo, MPFR_RNDN);
    mpfr_sub(a, a, w, MPFR_RNDN);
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
      const phase precise = debye_phase_precise(nu, x);
      const phase plain = debye_phase(nu, x, g, false);
      char where[96];
      std::snprintf(where, sizeof where, "nu %u, x %a: bounds 2^%.1f, 2^%.1f", nu, x, std::log2(precise.err),
                    std::log2(plain.err));
      SCOPED_TRACE(where);
      EXPECT_LE(phase_error(nu, x, precise), precise.err);
      EXPECT_LE(phase_error(nu, x, plain), plain.err);
      EXPECT_LT(precise.err, 0x1p-95);
      // Where the double-double phase's bound has grown, the triple-double
      // one's is smaller.
      if (plain.err > 0x1p-90) {
        EXPECT_LT(precise.err, plain.err);
      }
    }
  }
}

}  // namespace
