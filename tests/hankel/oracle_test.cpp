// SPDX-License-Identifier: MIT
// Hankel's expansions against the oracle: the observed error of J and Y
// divided by the bound the functions return must stay below 1, on random x
// over the accepted region, on the binary32 values next to zeros of J_0, Y_0
// and J_1, and at huge x.  The remainder bound the functions rely on
// (DLMF 10.17(iv)) is checked on its own, for truncation points before and
// after the least term.  Each test prints its worst ratios.
#include <arb_hypgeom.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bessel/hankel.h"
#include "fp/round.h"
#include "mpfr_number.h"

namespace besself::detail {
namespace {

constexpr mpfr_prec_t kPrec = 320;

// dd values are exact at this precision.
struct mp : testing::mpfr_at<kPrec> {
  mp() = default;
  explicit mp(double x) : mpfr_at(x) {}
  explicit mp(dd x) : mpfr_at(x.hi, x.lo) {}
  double d() const { return mpfr_get_d(v, MPFR_RNDN); }
};

// J_nu(x) and Y_nu(x) with an error bound `rad` far below the bounds under
// test.  MPFR for small orders; Arb's balls beyond, since mpfr_jn/mpfr_yn
// take from 0.4 s (nu = 100, x = 3000) to minutes (nu = 1000, x = 3e5).
struct exact_jy {
  mp j, y;
  double rad = 0.0;
  exact_jy(std::uint32_t nu, double x) {
    mp xm(x);
    if (nu <= 10) {
      mpfr_jn(j.v, nu, xm.v, MPFR_RNDN);
      mpfr_yn(y.v, nu, xm.v, MPFR_RNDN);
      // Correctly rounded to 320 bits; 2^-300 of a value below 1 is plenty.
      rad = 0x1p-300;
      return;
    }
    arb_t a, n, z;
    arb_init(a);
    arb_init(n);
    arb_init(z);
    arb_set_ui(n, nu);
    arb_set_d(z, x);
    arb_hypgeom_bessel_j(a, n, z, kPrec);
    arf_get_mpfr(j.v, arb_midref(a), MPFR_RNDN);
    double rj = mag_get_d(arb_radref(a));
    arb_hypgeom_bessel_y(a, n, z, kPrec);
    arf_get_mpfr(y.v, arb_midref(a), MPFR_RNDN);
    double ry = mag_get_d(arb_radref(a));
    rad = (rj > ry ? rj : ry) + 0x1p-300;
    arb_clear(a);
    arb_clear(n);
    arb_clear(z);
  }
};

// (|got - exact| + rad) / err, rounded up; 0/0 counts as 0.
template <class V>
double ratio(V got, double err, const mpfr_t exact, double rad) {
  mp d(got);
  mpfr_sub(d.v, d.v, exact, MPFR_RNDN);
  mpfr_abs(d.v, d.v, MPFR_RNDN);
  mpfr_add_d(d.v, d.v, rad, MPFR_RNDU);
  if (err == 0.0) return mpfr_zero_p(d.v) ? 0.0 : INFINITY;
  mpfr_div_d(d.v, d.v, err, MPFR_RNDU);
  return mpfr_get_d(d.v, MPFR_RNDU);
}

struct worst {
  const char* what;
  std::uint32_t nu;
  double r = 0.0, at = 0.0;
  void update(double v, double x) {
    if (!(v <= r)) {  // NaN counts as worst
      r = v;
      at = x;
    }
  }
  ~worst() { std::printf("  nu = %-10u %-8s max error / bound = %.3g at x = %a\n", nu, what, r, at); }
};

std::mt19937_64& rng() {
  static std::mt19937_64 g(20261222);
  return g;
}
// A binary32 value log-uniform in [lo, hi].
float log_uniform(double lo, double hi) {
  double e = std::uniform_real_distribution<double>(std::log2(lo), std::log2(hi))(rng());
  float f = static_cast<float>(std::exp2(e));
  return f < lo ? std::nextafter(f, INFINITY) : f;
}

// Checks both functions at (nu, x) against the oracle and records the ratios.
// Returns false (after a gtest failure) when a bound fails.
struct checker {
  std::uint32_t nu;
  worst fj{"fast J", nu}, fy{"fast Y", nu}, sj{"slow J", nu}, sy{"slow Y", nu};
  int accepted_fast = 0, accepted_slow = 0;

  void check(float xf) {
    const double x = xf;
    bounded<double> j, y;
    bounded<dd> jd, yd;
    const bool fast = hankel<double>(nu, x, j, y);
    const bool slow = hankel<dd>(nu, x, jd, yd);
    if (!fast && !slow) return;
    exact_jy e(nu, x);
    if (fast) {
      ++accepted_fast;
      record(fj, fy, j.v, j.err, y.v, y.err, e, x);
    }
    if (slow) {
      ++accepted_slow;
      record(sj, sy, jd.v, jd.err, yd.v, yd.err, e, x);
    }
  }

  template <class V>
  void record(worst& wj, worst& wy, V jv, double je, V yv, double ye, const exact_jy& e, double x) {
    const double rj = ratio(jv, je, e.j.v, e.rad), ry = ratio(yv, ye, e.y.v, e.rad);
    wj.update(rj, x);
    wy.update(ry, x);
    EXPECT_LT(rj, 1.0) << wj.what << ", nu = " << nu << ", x = " << std::hexfloat << x;
    EXPECT_LT(ry, 1.0) << wy.what << ", nu = " << nu << ", x = " << std::hexfloat << x;
  }
};

// The region each function accepts starts at x_min(nu) (documented in
// hankel.h and checked by the acceptance test); the random points start a
// little below it, half of them within a factor 8 of it, where the errors
// are largest, the rest log-uniform up to the largest binary32 value.
void random_points(std::uint32_t nu, double x_lo, int count) {
  checker c{nu};
  for (int i = 0; i < count; ++i) c.check(log_uniform(x_lo, i % 2 ? 8 * x_lo : FLT_MAX));
  EXPECT_GT(c.accepted_fast, count * 3 / 4) << "nu = " << nu;
  EXPECT_GT(c.accepted_slow, count / 2) << "nu = " << nu;
}

TEST(HankelOracle, RandomSmallOrders) {
  for (std::uint32_t nu : {0u, 1u, 2u, 5u, 10u}) random_points(nu, 17.0, 300);
}

TEST(HankelOracle, RandomModerateOrders) {
  for (std::uint32_t nu : {50u, 100u, 1000u}) random_points(nu, 0.28 * nu * nu, 150);
}

TEST(HankelOracle, RandomHugeOrders) {
  for (std::uint32_t nu : {12345u, 1000000u, 2147483647u, 2147483648u})
    random_points(nu, 0.28 * double(nu) * nu, 40);
}

// ---- next to zeros ----------------------------------------------------------

// f = J_0, Y_0 or J_1 and its derivative (DLMF 10.6.2: J_0' = -J_1,
// Y_0' = -Y_1, J_1' = J_0 - J_1/x).
enum class fn { j0, y0, j1 };

void value_and_slope(fn f, const mpfr_t x, mpfr_t v, mpfr_t dv) {
  mp t;
  switch (f) {
    case fn::j0:
      mpfr_j0(v, x, MPFR_RNDN);
      mpfr_j1(dv, x, MPFR_RNDN);
      mpfr_neg(dv, dv, MPFR_RNDN);
      break;
    case fn::y0:
      mpfr_y0(v, x, MPFR_RNDN);
      mpfr_y1(dv, x, MPFR_RNDN);
      mpfr_neg(dv, dv, MPFR_RNDN);
      break;
    case fn::j1:
      mpfr_j1(v, x, MPFR_RNDN);
      mpfr_j0(dv, x, MPFR_RNDN);
      mpfr_div(t.v, v, x, MPFR_RNDN);
      mpfr_sub(dv, dv, t.v, MPFR_RNDN);
      break;
  }
}

// The m-th positive zero, by Newton's method from McMahon's first term
// (DLMF 10.21.19: j_{nu,m} ~ (m + nu/2 - 1/4) pi, y_{nu,m} ~ (m + nu/2 - 3/4) pi).
double zero_near(fn f, double m, mp& z) {
  double quarter = f == fn::j0 ? -0.25 : f == fn::y0 ? -0.75 : 0.25;
  mpfr_const_pi(z.v, MPFR_RNDN);
  mpfr_mul_d(z.v, z.v, m + quarter, MPFR_RNDN);
  mp v, dv;
  for (int i = 0; i < 12; ++i) {
    value_and_slope(f, z.v, v.v, dv.v);
    mpfr_div(v.v, v.v, dv.v, MPFR_RNDN);
    mpfr_sub(z.v, z.v, v.v, MPFR_RNDN);
  }
  return z.d();
}

// Near a zero |J| is tiny while the bounds stay near 2^-50 M and 2^-99 M:
// the bounds must still hold, and the slow one must still decide the
// binary32 rounding (in round-to-nearest here), agreeing with the oracle.
TEST(HankelOracle, NextToZeros) {
  struct {
    fn f;
    std::uint32_t nu;
    bool is_j;
    const char* name;
  } const cases[] = {{fn::j0, 0, true, "J_0"}, {fn::y0, 0, false, "Y_0"}, {fn::j1, 1, true, "J_1"}};
  for (const auto& c : cases) {
    checker chk{c.nu};
    double smallest = INFINITY;
    for (double m : {20.0, 1000.0, 1001.0, 1e5, 1e7}) {
      mp z;
      const float zf = static_cast<float>(zero_near(c.f, m, z));
      float xf = zf;
      for (int i = 0; i < 3; ++i) xf = std::nextafter(xf, 0.0f);
      for (int i = 0; i < 7; ++i, xf = std::nextafter(xf, INFINITY)) {
        chk.check(xf);
        bounded<dd> jd, yd;
        ASSERT_TRUE(hankel<dd>(c.nu, xf, jd, yd)) << c.name << " x = " << xf;
        const bounded<dd>& v = c.is_j ? jd : yd;
        exact_jy e(c.nu, xf);
        const mpfr_t& exact = c.is_j ? e.j.v : e.y.v;
        float got;
        ASSERT_TRUE(rounds_uniquely(enclose(v), got)) << c.name << " x = " << std::hexfloat << double(xf);
        EXPECT_EQ(got, mpfr_get_flt(exact, MPFR_RNDN)) << c.name << " x = " << std::hexfloat << double(xf);
        smallest = std::fmin(smallest, std::fabs(mpfr_get_d(exact, MPFR_RNDN)) * std::sqrt(double(xf)));
      }
    }
    std::printf("  %s: smallest |value| sqrt(x) met = %.3g\n", c.name, smallest);
  }
}

// At huge x the zeros are far closer together than binary32 values; among
// 2048 consecutive binary32 values the smallest |J_0| or |Y_0| is ~2^-11 of
// the envelope.  Found with hankel<double> itself, then checked as above.
TEST(HankelOracle, SmallValuesAtHugeArguments) {
  for (std::uint32_t nu : {0u, 1u, 3u}) {
    checker chk{nu};
    for (float start : {0x1p24f, 0x1p40f, 0x1.8p70f, 0x1p100f, 0x1.fffp127f}) {
      float best_j = start, best_y = start;
      double mj = INFINITY, my = INFINITY;
      float xf = start;
      for (int i = 0; i < 2048 && std::isfinite(xf); ++i, xf = std::nextafter(xf, INFINITY)) {
        bounded<double> j, y;
        ASSERT_TRUE(hankel<double>(nu, xf, j, y));
        if (std::fabs(j.v) < mj) mj = std::fabs(j.v), best_j = xf;
        if (std::fabs(y.v) < my) my = std::fabs(y.v), best_y = xf;
      }
      for (float b : {best_j, best_y}) {
        chk.check(b);
        bounded<dd> jd, yd;
        ASSERT_TRUE(hankel<dd>(nu, b, jd, yd));
        exact_jy e(nu, b);
        float got;
        ASSERT_TRUE(rounds_uniquely(enclose(jd), got));
        EXPECT_EQ(got, mpfr_get_flt(e.j.v, MPFR_RNDN)) << "J, nu = " << nu << " x = " << std::hexfloat << double(b);
        ASSERT_TRUE(rounds_uniquely(enclose(yd), got));
        EXPECT_EQ(got, mpfr_get_flt(e.y.v, MPFR_RNDN)) << "Y, nu = " << nu << " x = " << std::hexfloat << double(b);
      }
    }
  }
}

// ---- the remainder bound itself ---------------------------------------------

// |H^(1)_nu(x) e^(-i omega) (pi x / 2)^(1/2) - sum_{k<n} i^k a_k(nu)/x^k|
//   <= 2 |a_n(nu)| x^-n exp(|nu^2 - 1/4| / x),
// computed entirely in MPFR, for n on both sides of the least term and of
// nu - 1/2 (where the simpler "first neglected term" rule of 10.17(iii)
// does not apply).
TEST(HankelOracle, RemainderBound) {
  for (std::uint32_t nu : {0u, 1u, 4u, 10u, 30u, 100u, 1000u}) {
    worst w{"remainder", nu};
    const double nn = double(nu) * nu;
    for (double x : {2.0, 5.5, 12.0, 30.0, 100.0, 450.0, 0.3 * nn, nn, 10 * nn}) {
      if (x < 0.25 * nn || x < 2.0) continue;
      exact_jy e(nu, x);
      mp pi, omega, c, s, scale, re, im, t, tmp, bound;
      mpfr_const_pi(pi.v, MPFR_RNDN);
      // omega = x - (nu/2 + 1/4) pi
      mpfr_mul_d(omega.v, pi.v, nu / 2.0 + 0.25, MPFR_RNDN);
      mpfr_d_sub(omega.v, x, omega.v, MPFR_RNDN);
      mpfr_sin_cos(s.v, c.v, omega.v, MPFR_RNDN);
      // (J + iY) e^(-i omega) sqrt(pi x / 2)
      mpfr_mul_d(scale.v, pi.v, x / 2, MPFR_RNDN);
      mpfr_sqrt(scale.v, scale.v, MPFR_RNDN);
      mpfr_mul(re.v, e.j.v, c.v, MPFR_RNDN);
      mpfr_fma(re.v, e.y.v, s.v, re.v, MPFR_RNDN);
      mpfr_mul(re.v, re.v, scale.v, MPFR_RNDN);
      mpfr_mul(im.v, e.y.v, c.v, MPFR_RNDN);
      mpfr_mul(tmp.v, e.j.v, s.v, MPFR_RNDN);
      mpfr_sub(im.v, im.v, tmp.v, MPFR_RNDN);
      mpfr_mul(im.v, im.v, scale.v, MPFR_RNDN);
      // Subtract i^k a_k/x^k for k = 0, 1, ...; after step n, re + i im is R_n.
      mpfr_set_ui(t.v, 1, MPFR_RNDN);
      const double ef = std::exp(std::fabs(nu * double(nu) - 0.25) / x) * (1 + 0x1p-40);
      for (int k = 0; k < 60; ++k) {
        if (k > 0) {
          // t *= (4 nu^2 - (2k-1)^2) / (8 k x)
          mpfr_mul_d(t.v, t.v, 4.0 * nu * nu - (2.0 * k - 1) * (2.0 * k - 1), MPFR_RNDN);
          mpfr_div_d(t.v, t.v, 8.0 * k * x, MPFR_RNDN);
        }
        // Bound check for R_k before subtracting term k.
        if (k > 0) {
          mpfr_hypot(tmp.v, re.v, im.v, MPFR_RNDU);
          mpfr_abs(bound.v, t.v, MPFR_RNDN);
          mpfr_mul_d(bound.v, bound.v, 2 * ef, MPFR_RNDN);
          // Below 2^-250 the remainder is lost in the oracle's own error.
          if (mpfr_cmp_d(bound.v, 0x1p-250) > 0) {
            mpfr_div(tmp.v, tmp.v, bound.v, MPFR_RNDU);
            // The oracle's error, carried through the scaling by sqrt(pi x/2).
            double r = tmp.d() + 3 * std::sqrt(x) * e.rad / mpfr_get_d(bound.v, MPFR_RNDN);
            w.update(r, x);
            EXPECT_LT(r, 1.0) << "nu = " << nu << ", x = " << x << ", n = " << k;
          }
        }
        switch (k & 3) {
          case 0: mpfr_sub(re.v, re.v, t.v, MPFR_RNDN); break;
          case 1: mpfr_sub(im.v, im.v, t.v, MPFR_RNDN); break;
          case 2: mpfr_add(re.v, re.v, t.v, MPFR_RNDN); break;
          default: mpfr_add(im.v, im.v, t.v, MPFR_RNDN); break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace besself::detail
