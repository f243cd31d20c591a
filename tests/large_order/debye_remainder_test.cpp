// SPDX-License-Identifier: MIT
// Olver's bound for the remainder of Debye's expansion above the turning
// point (DLMF 10.19.6; debye_above_remainder in bessel/debye.h) against
// J and Y at 256 bits: for orders 11 to 20000 (from 11 the kernels try
// Debye's sums first where rho is large enough) and x from the transition band
// (x = 1.02 nu) to 60 nu, the sums of n = 1..20 terms err by less than
// 2 exp(2 V_1/nu) V_n/nu^n, and a sum of the terms 0..k, as the library
// forms it, by less than debye_above_remainder(V_1/nu, V_k/nu^k).  Where
// the terms grow (small rho) the bound must still hold: it does not rest on
// the terms falling.  Below the turning point (10.19.3) the proven bounds
// of J (debye_below_j_remainder) and Y (debye_below_y_remainder) are
// checked as they are applied, and the constants of Y's bound (the
// variation of U_k along its path, debye_below_table.h) against a lower
// bound of that variation sampled independently.  The worst ratios of true
// error to bound are printed.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <complex>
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
  const std::uint32_t orders[] = {11, 30, 50, 137, 400, 1000, 20000};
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

// Below the turning point (10.19.3, x = nu sech alpha < nu) debye_below
// stops at the first term whose magnitude m_k (w^k times the absolute sum
// of its polynomial, w = 1/(nu t^3), t = tanh alpha) is below the
// tolerance (2^-50 fast, 2^-108 slow), declines unless the terms fell at
// every step and by a ratio of 1/3 or more at that one; J's remainder is
// then bounded by debye_below_j_remainder(m_1, m_k, sum m_s) and Y's by
// debye_below_y_remainder(t, k, m_1, m_k) (both proven).  Checked here as
// the library applies them, with the Debye polynomials recomputed
// exactly (DLMF 10.41.9) so that errors far below 2^-108 are resolved:
// J / (e^-rho / sqrt(2 pi nu t)) against sum U_k(p) / nu^k and
// Y / (-e^rho / sqrt(pi nu t / 2)) against sum (-1)^k U_k(p) / nu^k,
// p = coth alpha, at rho = 3 to 112 (Y's overflow exit).
using Mp320 = besself::testing::mpfr_at<320>;

// U_k(p) for k <= 20, coefficient of p^e at u[k][e]:
// U_k+1 = p^2 (1 - p^2) U_k' / 2 + (1/8) int_0^p (1 - 5 t^2) U_k(t) dt.
struct debye_polys {
  Mp320 u[kTerms][3 * kTerms];
  debye_polys() {
    for (auto& row : u)
      for (auto& c : row) mpfr_set_ui(c.v, 0, MPFR_RNDN);
    mpfr_set_ui(u[0][0].v, 1, MPFR_RNDN);
    Mp320 d;
    for (int k = 0; k + 1 < kTerms; ++k) {
      for (int e = 0; e <= 3 * k; ++e) {
        if (mpfr_zero_p(u[k][e].v)) continue;
        if (e > 0) {  // p^2 (1 - p^2) e c p^(e-1) / 2
          mpfr_mul_ui(d.v, u[k][e].v, e, MPFR_RNDN);
          mpfr_div_ui(d.v, d.v, 2, MPFR_RNDN);
          mpfr_add(u[k + 1][e + 1].v, u[k + 1][e + 1].v, d.v, MPFR_RNDN);
          mpfr_sub(u[k + 1][e + 3].v, u[k + 1][e + 3].v, d.v, MPFR_RNDN);
        }
        mpfr_div_ui(d.v, u[k][e].v, 8 * (e + 1), MPFR_RNDN);
        mpfr_add(u[k + 1][e + 1].v, u[k + 1][e + 1].v, d.v, MPFR_RNDN);
        mpfr_mul_ui(d.v, u[k][e].v, 5, MPFR_RNDN);
        mpfr_div_ui(d.v, d.v, 8 * (e + 3), MPFR_RNDN);
        mpfr_sub(u[k + 1][e + 3].v, u[k + 1][e + 3].v, d.v, MPFR_RNDN);
      }
    }
  }
};

// x < nu with nu (atanh t - t) = rho, by bisection (rho falls as x grows).
double x_at_rho(double nu, double rho) {
  double lo = 0.0, hi = nu;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    const double z = mid / nu, t = std::sqrt((1 - z) * (1 + z));
    if (nu * (std::atanh(t) - t) > rho) lo = mid; else hi = mid;
  }
  return static_cast<double>(static_cast<float>(hi));
}

TEST(DebyeRemainder, BelowTheTurningPoint) {
  static const debye_polys U;
  // Orders 11 and 25: J's bound holds with its constant for nu < 50 (the
  // library's Debye sums below the turning point serve nu >= 50 today).
  const std::uint32_t orders[] = {11, 25, 50, 70, 137, 250, 400, 1000, 3000, 20000};
  const double rhos[] = {3, 5, 8, 12, 15, 20, 30, 40, 50, 65, 80, 95, 105, 112};
  const double tols[] = {0x1p-50, 0x1p-108};
  double worst = 0.0, worst_j = 0.0, worst_estimate = 0.0;
  int checked = 0, declined = 0;
  for (std::uint32_t nu : orders) {
    for (double target : rhos) {
      const double x = x_at_rho(nu, target);
      Mp320 n, xx, t, pp, rho, w, pw, jn, yn;
      mpfr_set_ui(n.v, nu, MPFR_RNDN);
      mpfr_set_d(xx.v, x, MPFR_RNDN);
      mpfr_div(t.v, xx.v, n.v, MPFR_RNDN);
      mpfr_sqr(t.v, t.v, MPFR_RNDN);
      const double s = mpfr_get_d(t.v, MPFR_RNDN);  // (x/nu)^2
      mpfr_ui_sub(t.v, 1, t.v, MPFR_RNDN);
      const double q = mpfr_get_d(t.v, MPFR_RNDN);  // t^2
      mpfr_sqrt(t.v, t.v, MPFR_RNDN);               // t = tanh alpha
      mpfr_ui_div(pp.v, 1, t.v, MPFR_RNDN);
      mpfr_atanh(rho.v, t.v, MPFR_RNDN);
      mpfr_sub(rho.v, rho.v, t.v, MPFR_RNDN);
      mpfr_mul(rho.v, rho.v, n.v, MPFR_RNDN);
      mpfr_const_pi(w.v, MPFR_RNDN);
      mpfr_mul(w.v, w.v, n.v, MPFR_RNDN);
      mpfr_mul(w.v, w.v, t.v, MPFR_RNDN);  // pi nu t
      oracle_bessel('j', nu, xx.v, jn.v);
      oracle_bessel('y', nu, xx.v, yn.v);
      mpfr_mul_ui(pw.v, w.v, 2, MPFR_RNDN);
      mpfr_sqrt(pw.v, pw.v, MPFR_RNDN);
      mpfr_mul(jn.v, jn.v, pw.v, MPFR_RNDN);
      mpfr_div_ui(pw.v, w.v, 2, MPFR_RNDN);
      mpfr_sqrt(pw.v, pw.v, MPFR_RNDN);
      mpfr_mul(yn.v, yn.v, pw.v, MPFR_RNDN);
      mpfr_neg(yn.v, yn.v, MPFR_RNDN);
      mpfr_exp(w.v, rho.v, MPFR_RNDN);
      mpfr_mul(jn.v, jn.v, w.v, MPFR_RNDN);
      mpfr_div(yn.v, yn.v, w.v, MPFR_RNDN);
      // The library's magnitudes: D_k at q, or E_k at s for q >= 1/4.
      const bool use_s = q >= 0.25;
      const dd* table = use_s ? kDebyeE : kDebyeD;
      const double y = use_s ? s : q;
      const double wa = 1.0 / (nu * q * std::sqrt(q));
      for (double tol : tols) {
        double m_prev = 1.0, m = 1.0, awk = 1.0, m1 = 0.0, m_sum = 1.0;
        int k = 1;
        bool decline = false;
        for (; k < kTerms; ++k) {
          m_prev = m;
          awk *= wa;
          double a = 0.0;
          for (int i = k; i >= 0; --i) a = a * y + std::fabs(table[kDebyeOffset[k] + i].hi);
          m = awk * a;
          if (k == 1) m1 = m;
          m_sum += m;
          if (m > m_prev && k > 1) {
            decline = true;
            break;
          }
          if (m <= tol) break;
        }
        if (k == kTerms) --k;
        if (decline || (k > 1 && 3 * m > m_prev)) {
          ++declined;
          continue;
        }
        // Sums of the terms 0..k.
        Mp320 sj, sy, term, e;
        mpfr_set_ui(sj.v, 1, MPFR_RNDN);
        mpfr_set_ui(sy.v, 1, MPFR_RNDN);
        for (int j = 1; j <= k; ++j) {
          mpfr_set_ui(term.v, 0, MPFR_RNDN);
          for (int ex = 3 * j; ex >= 0; --ex) {
            mpfr_mul(term.v, term.v, pp.v, MPFR_RNDN);
            mpfr_add(term.v, term.v, U.u[j][ex].v, MPFR_RNDN);
          }
          mpfr_pow_ui(pw.v, n.v, j, MPFR_RNDN);
          mpfr_div(term.v, term.v, pw.v, MPFR_RNDN);
          mpfr_add(sj.v, sj.v, term.v, MPFR_RNDN);
          if (j & 1) {
            mpfr_sub(sy.v, sy.v, term.v, MPFR_RNDN);
          } else {
            mpfr_add(sy.v, sy.v, term.v, MPFR_RNDN);
          }
        }
        char where[128];
        std::snprintf(where, sizeof where, "nu %u, x %a (rho %.1f), tolerance 2^%d, k %d", nu, x, target,
                      static_cast<int>(std::log2(tol)), k);
        SCOPED_TRACE(where);
        mpfr_sub(e.v, jn.v, sj.v, MPFR_RNDN);
        const double ej = up(e.v);
        const double bound_j = debye_below_j_remainder(m1, m, m_sum, nu);
        EXPECT_LE(ej, bound_j);
        worst_j = std::max(worst_j, ej / bound_j);
        mpfr_sub(e.v, yn.v, sy.v, MPFR_RNDN);
        const double ey = up(e.v);
        const double bound_y = debye_below_y_remainder(std::sqrt(q), k, m1, m);
        EXPECT_LE(ey, bound_y);
        worst = std::max(worst, ey / bound_y);
        worst_estimate = std::max(worst_estimate, ey / m);
        ++checked;
      }
    }
  }
  std::printf("    %d sums checked (%d declined); worst true error / bound, J: %.3g, Y: %.3g (Y's / last term %.3g)\n",
              checked, declined, worst_j, worst, worst_estimate);
  // Neither bound is vacuous: J's within a factor 40 of the true error
  // somewhere, Y's (which adds twice the variation, C_k >= 1.9) within 200.
  EXPECT_GT(worst_j, 0.025);
  EXPECT_GT(worst, 0.005);
}

// The constants of Y's bound: C_k >= V_k / M_k on each piece of t, V_k the
// variation of U_k(1/q) along the half circle q = 1 - (1 - t) e^(-i phi)
// and the real p from 1/(2 - t) to 0 (debye.h).  Sampled here from below,
// as sum |U(q_j+1) - U(q_j)| over 4096 points of the half circle (closer
// near phi = 0, where the terms are largest) and 4096 of the real part,
// apart from the verified computation that made the table (which
// integrates |U'| over disks and between the zeros of U').  Everything is
// scaled by t^3k: the half circle in binary64, in the form of M_k (there
// |q| >= t, and |1 - q^2| <= (1 - t)(3 - t), within (5/3)^k of 1 - t^2
// for t >= 1/2, so rounding stays far below M_k), the real part at 320
// bits (the D form cancels near p = 1).
TEST(DebyeRemainder, VariationConstantsBelowTheTurningPoint) {
  static const debye_polys U;
  const double ts[] = {0.0025, 0.03, 0.1, 0.3, 0.45, 0.5, 0.55, 0.8, 0.95, 0.99, 0.997, 0.9993};
  constexpr int kPoints = 4096;
  double worst = 0.0;
  for (double t : ts) {
    const int piece = debye_below_piece(t);
    ASSERT_GE(piece, 0) << t;
    const double q2 = t * t, s2 = 1.0 - q2;
    for (int k = 1; k < kTerms; ++k) {
      // M_k t^3k: the absolute sum of the form the library takes.
      const bool use_s = q2 >= 0.25;
      const dd* table = use_s ? kDebyeE : kDebyeD;
      double mk = 0.0;
      for (int i = k; i >= 0; --i) mk = mk * (use_s ? s2 : q2) + std::fabs(table[kDebyeOffset[k] + i].hi);
      // Half circle: t^3k U_k(1/q) = (t/q)^3k D_k(q^2) = (t/q)^3k E_k(1 - q^2),
      // in the same form as M_k.
      const auto scaled_u = [&](std::complex<double> qq) {
        const std::complex<double> y = use_s ? 1.0 - qq * qq : qq * qq;
        std::complex<double> d = 0.0;
        for (int i = k; i >= 0; --i) {
          const dd c = table[kDebyeOffset[k] + i];
          d = d * y + (c.hi + c.lo);
        }
        return std::pow(t / qq, 3 * k) * d;
      };
      double v = 0.0;
      std::complex<double> prev = scaled_u(t);
      for (int j = 1; j <= kPoints; ++j) {
        const double u = static_cast<double>(j) / kPoints, phi = M_PI * u * u;
        const std::complex<double> cur = scaled_u(1.0 - (1.0 - t) * std::polar(1.0, -phi));
        v += std::abs(cur - prev);
        prev = cur;
      }
      // Real part: t^3k U_k(p) for p from 1/(2 - t) to 0.
      Mp320 pp, acc, tk, d0, d1;
      mpfr_set_d(tk.v, t, MPFR_RNDN);
      mpfr_pow_ui(tk.v, tk.v, 3 * k, MPFR_RNDN);
      mpfr_set_ui(d0.v, 0, MPFR_RNDN);
      for (int j = kPoints; j >= 0; --j) {
        mpfr_set_d(pp.v, 1.0 / (2.0 - t), MPFR_RNDN);
        mpfr_mul_d(pp.v, pp.v, static_cast<double>(j) / kPoints, MPFR_RNDN);
        mpfr_set_ui(acc.v, 0, MPFR_RNDN);
        for (int ex = 3 * k; ex >= 0; --ex) {
          mpfr_mul(acc.v, acc.v, pp.v, MPFR_RNDN);
          mpfr_add(acc.v, acc.v, U.u[k][ex].v, MPFR_RNDN);
        }
        mpfr_mul(acc.v, acc.v, tk.v, MPFR_RNDN);
        if (j < kPoints) {
          mpfr_sub(d1.v, acc.v, d0.v, MPFR_RNDN);
          v += mpfr_get_d(d1.v, MPFR_RNDN) < 0 ? -mpfr_get_d(d1.v, MPFR_RNDN) : mpfr_get_d(d1.v, MPFR_RNDN);
        }
        mpfr_set(d0.v, acc.v, MPFR_RNDN);
      }
      const double c = debye_below_variation(piece, k);
      SCOPED_TRACE(::testing::Message() << "t " << t << ", k " << k);
      EXPECT_LE(v, c * mk);
      worst = std::max(worst, v / (c * mk));
    }
  }
  std::printf("    sampled variation / table's bound: at most %.3g\n", worst);
  // The constants are close to the variation somewhere, not far above it.
  EXPECT_GT(worst, 0.5);
}

}  // namespace
