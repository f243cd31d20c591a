// SPDX-License-Identifier: MIT
// The a-priori facts behind the recurrence methods' start indices and
// error bounds (bessel/recurrence_bounds.h), checked against the MPFR
// reference: the amplification bound (pi k/2) M_k(k)^2 <= 1.3 k^(1/3)
// (F1: every k up to 1600, and the analytic bound that covers the rest),
// the facts past the turning point (F5, proven by the verified computation
// tools/recurrence/verify_past_turning.c and, below x = 1/2, analytically),
// the envelope bound for n <= x, and Siegel's bound (F4) as the
// tangent table evaluates it.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "bessel/recurrence_bounds.h"
#include "reference.h"

namespace besself::detail::small_order {
namespace {

// W_k(k) = (pi k/2) M_k(k)^2, the largest W_k(x) over x >= k (F1).
double w_at_turning_point(std::uint32_t k) {
  test::ref_pair p = test::reference_pair(k, k);
  return 1.5707963267948966 * k * (p.j * p.j + p.y * p.y);
}

// W_k(k) <= 1.3 k^(1/3) for every k up to 1600, past which F1's bound
// c k^(1/3) + 1/2 (Nicholson's formula) proves it.
TEST(SmallOrderBounds, AmplificationAtTheTurningPoint) {
  double worst = 0.0;
  std::uint32_t worst_k = 0;
  for (std::uint32_t k = 1; k <= 1600; ++k) {
    const double w = w_at_turning_point(k);
    EXPECT_LE(w, amplification(k)) << "k=" << k;
    EXPECT_LE(w, 1.3 * std::cbrt(k)) << "k=" << k;  // the constant itself, not just its rounded-up use
    if (w / (1.3 * std::cbrt(k)) > worst) {
      worst = w / (1.3 * std::cbrt(k));
      worst_k = k;
    }
  }
  std::printf("    largest W_k(k) / (1.3 k^(1/3)): %.4f at k = %u\n", worst, worst_k);
}

// The analytic bound itself, W_k(k) <= 1.2571639 k^(1/3) + 1/2, on both
// sides of k = 1591 and far beyond; it approaches W_k(k) as k grows.
TEST(SmallOrderBounds, AmplificationBoundFromNicholsonsFormula) {
  for (std::uint32_t k : {1u, 2u, 10u, 100u, 1000u, 1591u, 4000u, 30000u}) {
    const double w = w_at_turning_point(k);
    const double bound = 1.2571639 * std::cbrt(k) + 0.5;
    EXPECT_LE(w, bound) << "k=" << k;
    if (k >= 1000) {
      EXPECT_GT(w, 0.98 * (bound - 0.5)) << "k=" << k;
    }
  }
}

// F5 as the recurrences use it: past the turning point, P_k = (pi x/2)
// J_k-1(x) |Y_k(x)| <= W = amplification(x), and |J_k(x)| <= |Y_k(x)| (so
// that M_k <= 1.5 |Y_k|).  P is largest just past k = x: scan k from
// ceil(x) over 4 x^(1/3) + 8 orders, for x from 1 to 1000.
TEST(SmallOrderBounds, PastTheTurningPoint) {
  for (double x = 1.0; x <= 1000.0; x *= 1.37) {
    const double xf = static_cast<float>(x);
    const std::uint32_t k0 = static_cast<std::uint32_t>(std::ceil(xf));
    const std::uint32_t k1 = k0 + static_cast<std::uint32_t>(4.0 * std::cbrt(xf)) + 8;
    test::ref_pair prev = test::reference_pair(k0 - 1, xf);
    for (std::uint32_t k = k0; k <= k1; ++k) {
      test::ref_pair p = test::reference_pair(k, xf);
      double pk = 1.5707963267948966 * xf * std::fabs(prev.j) * std::fabs(p.y);
      if (k >= k0 + 1) {
        EXPECT_LE(pk, amplification(xf)) << "k=" << k << " x=" << xf;
      }
      EXPECT_LE(std::fabs(p.j), std::fabs(p.y)) << "k=" << k << " x=" << xf;
      prev = p;
    }
  }
}

// The same facts where they are tightest, at every order the recurrences
// reach (x < k <= n <= 1000): P_k is largest at the first k > x + 1,
// k = m + 1 for x in (m - 1, m), towards P_m+1(m) = (pi m/2) J_m(m)
// |Y_m+1(m)|, where J_m+1 is closest to |Y_m+1| too.  At x = m for every m
// from 1 to 999, and at 15 more points of each (m - 1, m) for m <= 16,
// against F5's constant 1.3 x^(1/3) itself (1.3 below x = 1); the bound is
// also close: P reaches 0.87 of it (at x = 1).
TEST(SmallOrderBounds, PastTheTurningPointAtEveryOrder) {
  double worst = 0.0, worst_x = 0.0;
  const auto check = [&](std::uint32_t m, double x) {
    const test::ref_pair a = test::reference_pair(m, x), b = test::reference_pair(m + 1, x);
    const double pk = 1.5707963267948966 * x * std::fabs(a.j) * std::fabs(b.y);
    const double w = 1.3 * std::cbrt(x < 1.0 ? 1.0 : x);
    EXPECT_LE(pk, w) << "m=" << m << " x=" << x;
    EXPECT_LE(std::fabs(b.j), std::fabs(b.y)) << "m=" << m << " x=" << x;
    if (pk / w > worst) {
      worst = pk / w;
      worst_x = x;
    }
  };
  for (std::uint32_t m = 1; m < 1000; ++m) {
    check(m, m);
    for (int j = 1; m <= 16 && j < 16; ++j) check(m, m - 1 + j / 16.0);
  }
  std::printf("    largest P / (1.3 x^(1/3)): %.4f at x = %g\n", worst, worst_x);
  EXPECT_GT(worst, 0.87);
}

// F5 below x = 1/2, where it is proven analytically: P_1 <= 1 + (x^2/2)
// (ln(2/x) - gamma) (DLMF 10.8.2, 10.14.4), and every P_k <= 1.1012 and
// >= 1; |Y_k| >= 2/(pi x) >= 4/pi > J_k.  The bound of P_1 is close (its
// excess over 1 within 30% of P_1 - 1 at x = 1/2).
TEST(SmallOrderBounds, PastTheTurningPointBelowOneHalf) {
  const double pi = 3.141592653589793, gamma = 0.5772156649015329;
  for (double x : {0x1p-40, 0x1p-12, 0.01, 0.1, 0.3, 0.4999}) {
    const double p1_bound = 1.0 + 0.5 * x * x * (std::log(2.0 / x) - gamma);
    test::ref_pair prev = test::reference_pair(0, x);
    for (std::uint32_t k = 1; k <= 8; ++k) {
      const test::ref_pair p = test::reference_pair(k, x);
      const double pk = 0.5 * pi * x * prev.j * -p.y;
      // 1e-14: the rounding of the product of the references.
      EXPECT_GE(pk, 1.0 - 1e-14) << "k=" << k << " x=" << x;
      EXPECT_LE(pk, (k == 1 ? p1_bound : 1.1012) + 1e-14) << "k=" << k << " x=" << x;
      EXPECT_GE(-p.y, 2.0 / (pi * x)) << "k=" << k << " x=" << x;
      EXPECT_LT(p.j, -p.y) << "k=" << k << " x=" << x;
      if (k == 1 && x > 0.3) {
        EXPECT_LT(p1_bound - 1.0, 1.3 * (pk - 1.0)) << "x=" << x;
      }
      prev = p;
    }
  }
}

TEST(SmallOrderBounds, EnvelopeAndSiegelBoundsHold) {
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<std::uint32_t> nd(0, 1000);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 400; ++i) {
    std::uint32_t n = nd(rng);
    // n <= x: the envelope bound, x from n to 40 n + 50.
    double x = static_cast<float>(n + u(rng) * (40.0 * n + 50.0));
    if (x < 1e-3) x = 1e-3;
    test::ref_pair p = test::reference_pair(n, x);
    EXPECT_LE(std::hypot(p.j, p.y), envelope_bound(n, x)) << "n=" << n << " x=" << x;
    // x < n: ln J_n(x) <= log_siegel_bound, x log-uniform in [2^-40 n, n).
    if (n < 2) continue;
    double z = std::exp2(-40.0 * u(rng));
    double xs = static_cast<float>(n * z * (1.0 - 1e-7));
    mpfr_t r;
    mpfr_init2(r, test::kRefPrec);
    test::reference('j', n, xs, r);
    ASSERT_GT(mpfr_sgn(r), 0);
    mpfr_log(r, r, MPFR_RNDN);
    double lj = mpfr_get_d(r, MPFR_RNDN);
    double b = log_siegel_bound(n, xs);
    EXPECT_LE(lj, b) << "n=" << n << " x=" << xs;
    // Useful, not just true: within 3 + ln(n)/2 + n 2^-7 of ln J_n (the
    // bound omits the factor (2 pi n tanh a)^(-1/2), and the evaluation of
    // f exceeds it by <= 2^-7 per unit of n).
    EXPECT_LE(b - lj, 3.0 + 0.5 * std::log(n) + n * 0x1p-7) << "n=" << n << " x=" << xs;
    mpfr_clear(r);
  }
}

}  // namespace
}  // namespace besself::detail::small_order
