// SPDX-License-Identifier: MIT
// Olver's bound for the remainder of Debye's expansion above the turning
// point (DLMF 10.19.6; debye_above_remainder in bessel/debye.h) against
// J and Y at 256 bits: for orders 50 to 20000 and x from the transition band
// (x = 1.02 nu) to 60 nu, the sums of n = 1..20 terms err by less than
// 2 exp(2 V_1/nu) V_n/nu^n, and a sum of the terms 0..k, as the library
// forms it, by less than debye_above_remainder(V_1/nu, V_k/nu^k).  Where
// the terms grow (small rho) the bound must still hold: it does not rest on
// the terms falling.  The worst ratio of true error to bound is printed.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bessel/debye.h"
#include "bessel/large_order_tables.h"
#include "mpfr_number.h"
#include "oracle.h"

namespace {

using besself::detail::dd;
using namespace besself::detail::large_order;
using Mp = besself::testing::mpfr_at<256>;

constexpr int kTerms = kDebyeTerms;  // V_0 .. V_20

// |a| as a binary64 rounded up.
double up(const mpfr_t a) {
  Mp b;
  mpfr_abs(b.v, a, MPFR_RNDU);
  return mpfr_get_d(b.v, MPFR_RNDU);
}

struct point {
  Mp j_over_a, y_over_a, c, s;  // J/A, Y/A, cos and sin of the phase
  Mp t[kTerms];                 // V_s(cot beta) / nu^s
};

// V_s(c) / nu^s = nu^-s sum_i |d[s][i]| c^(3s - 2i), c = cot beta = 1/T.
void fill(std::uint32_t nu, double x, point& p) {
  Mp n, xx, tt, a, cb, pw, w;
  mpfr_set_ui(n.v, nu, MPFR_RNDN);
  mpfr_set_d(xx.v, x, MPFR_RNDN);
  mpfr_div(tt.v, xx.v, n.v, MPFR_RNDN);
  mpfr_sqr(tt.v, tt.v, MPFR_RNDN);
  mpfr_sub_ui(tt.v, tt.v, 1, MPFR_RNDN);
  mpfr_sqrt(tt.v, tt.v, MPFR_RNDN);  // T
  mpfr_ui_div(cb.v, 1, tt.v, MPFR_RNDN);
  for (int s = 0; s < kTerms; ++s) {
    mpfr_set_ui(p.t[s].v, 0, MPFR_RNDN);
    for (int i = 0; i <= s; ++i) {
      const dd d = kDebyeD[kDebyeOffset[s] + i];
      mpfr_set_d(w.v, std::fabs(d.hi), MPFR_RNDN);
      mpfr_add_d(w.v, w.v, d.hi < 0 ? -d.lo : d.lo, MPFR_RNDN);
      mpfr_pow_ui(pw.v, cb.v, 3 * s - 2 * i, MPFR_RNDN);
      mpfr_mul(w.v, w.v, pw.v, MPFR_RNDN);
      mpfr_add(p.t[s].v, p.t[s].v, w.v, MPFR_RNDN);
    }
    mpfr_pow_ui(pw.v, n.v, s, MPFR_RNDN);
    mpfr_div(p.t[s].v, p.t[s].v, pw.v, MPFR_RNDN);
  }
  // phase = nu (T - atan T) - pi/4, A = sqrt(2 / (pi nu T)).
  mpfr_atan(a.v, tt.v, MPFR_RNDN);
  mpfr_sub(a.v, tt.v, a.v, MPFR_RNDN);
  mpfr_mul(a.v, a.v, n.v, MPFR_RNDN);
  mpfr_const_pi(w.v, MPFR_RNDN);
  mpfr_div_ui(pw.v, w.v, 4, MPFR_RNDN);
  mpfr_sub(a.v, a.v, pw.v, MPFR_RNDN);
  mpfr_cos(p.c.v, a.v, MPFR_RNDN);
  mpfr_sin(p.s.v, a.v, MPFR_RNDN);
  mpfr_mul(w.v, w.v, n.v, MPFR_RNDN);
  mpfr_mul(w.v, w.v, tt.v, MPFR_RNDN);
  mpfr_ui_div(w.v, 2, w.v, MPFR_RNDN);
  mpfr_sqrt(w.v, w.v, MPFR_RNDN);  // A
  oracle_bessel('j', nu, xx.v, p.j_over_a.v);
  oracle_bessel('y', nu, xx.v, p.y_over_a.v);
  mpfr_div(p.j_over_a.v, p.j_over_a.v, w.v, MPFR_RNDN);
  mpfr_div(p.y_over_a.v, p.y_over_a.v, w.v, MPFR_RNDN);
}

// The larger of the errors of J/A and Y/A for the sums of the terms s < n:
// P = sum (-1)^m V_2m, Q = sum (-1)^m V_(2m+1), J/A ~ P cos + Q sin,
// Y/A ~ P sin - Q cos.
double truncation_error(const point& p, int n) {
  Mp P, Q, e, f;
  mpfr_set_ui(P.v, 0, MPFR_RNDN);
  mpfr_set_ui(Q.v, 0, MPFR_RNDN);
  for (int s = 0; s < n; ++s) {
    const bool neg = ((s >> 1) & 1) != 0;
    mpfr_ptr acc = (s & 1) ? Q.v : P.v;
    if (neg) {
      mpfr_sub(acc, acc, p.t[s].v, MPFR_RNDN);
    } else {
      mpfr_add(acc, acc, p.t[s].v, MPFR_RNDN);
    }
  }
  mpfr_mul(e.v, P.v, p.c.v, MPFR_RNDN);
  mpfr_mul(f.v, Q.v, p.s.v, MPFR_RNDN);
  mpfr_add(e.v, e.v, f.v, MPFR_RNDN);
  mpfr_sub(e.v, p.j_over_a.v, e.v, MPFR_RNDN);
  const double ej = up(e.v);
  mpfr_mul(e.v, P.v, p.s.v, MPFR_RNDN);
  mpfr_mul(f.v, Q.v, p.c.v, MPFR_RNDN);
  mpfr_sub(e.v, e.v, f.v, MPFR_RNDN);
  mpfr_sub(e.v, p.y_over_a.v, e.v, MPFR_RNDN);
  return std::max(ej, up(e.v));
}

TEST(DebyeRemainder, OlverBoundAboveTheTurningPoint) {
  const std::uint32_t orders[] = {50, 137, 400, 1000, 20000};
  const double ratios[] = {1.02, 1.05, 1.1, 1.25, 1.5, 2.0, 4.0, 10.0, 60.0};
  // Errors below this are not resolved by the table's double-double
  // coefficients (2^-106 of each term).
  constexpr double kResolved = 0x1p-90;
  double worst_olver = 0.0, worst_library = 0.0;
  int checked = 0;
  for (std::uint32_t nu : orders) {
    for (double r : ratios) {
      const double x = static_cast<double>(static_cast<float>(nu * r));
      point p;
      fill(nu, x, p);
      const double v1 = up(p.t[1].v);
      for (int n = 1; n < kTerms; ++n) {
        const double vn = up(p.t[n].v);
        const double olver = 2.0 * std::exp(2.0 * v1) * vn * (1 + 0x1p-40);
        const double library = debye_above_remainder(v1, vn);
        char where[96];
        std::snprintf(where, sizeof where, "nu %u, x %a, n %d", nu, x, n);
        SCOPED_TRACE(where);
        if (olver > kResolved) {
          const double e = truncation_error(p, n);
          EXPECT_LE(e, olver);
          worst_olver = std::max(worst_olver, e / olver);
          ++checked;
        }
        // The library's sum holds the terms 0..n.
        if (library > kResolved && std::isfinite(library)) {
          const double e = truncation_error(p, n + 1);
          EXPECT_LE(e, library);
          worst_library = std::max(worst_library, e / library);
        }
      }
    }
  }
  std::printf("    %d (nu, x, n) checked; worst true error / bound: Olver's %.3g, the library's %.3g\n", checked,
              worst_olver, worst_library);
  // The bound is of the size of the error, not just above it.
  EXPECT_GT(worst_olver, 0.05);
}

}  // namespace
