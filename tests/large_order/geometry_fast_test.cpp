// SPDX-License-Identifier: MIT
// The binary64 large-order geometry (make_geometry_fast below the turning
// point, make_geometry_above_fast and debye_phase_fast beyond it) at the
// boundaries between its formulas: the Debye exponent and the phase against
// MPFR within their claimed bounds, and the kernels against the oracle in
// all four rounding modes at the same arguments.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "besself_internal.h"
#include "bessel/geometry.h"
#include "bessel/methods.h"
#include "integral.h"
#include "mpfr_number.h"
#include "recurrence.h"

namespace {

using namespace besself::detail;

// Working precision of the references: rho up to 2^32 to 2^-150 absolute.
using Mp = besself::testing::mpfr_at<320>;

// rho = sqrt(x^2 - nu^2) - nu atan(sqrt(x^2 - nu^2) / nu) (x > nu) or
// nu (atanh t - t), t = sqrt(1 - (x/nu)^2) (x < nu).
void exact_rho(std::uint32_t nu, double x, mpfr_t rho) {
  Mp a, b, s;
  mpfr_set_d(a.v, x, MPFR_RNDN);
  mpfr_mul(a.v, a.v, a.v, MPFR_RNDN);
  mpfr_set_ui(b.v, nu, MPFR_RNDN);
  mpfr_mul(b.v, b.v, b.v, MPFR_RNDN);
  if (x > nu) {
    mpfr_sub(s.v, a.v, b.v, MPFR_RNDN);
    mpfr_sqrt(s.v, s.v, MPFR_RNDN);
    mpfr_div_ui(a.v, s.v, nu, MPFR_RNDN);
    mpfr_atan(a.v, a.v, MPFR_RNDN);
    mpfr_mul_ui(a.v, a.v, nu, MPFR_RNDN);
    mpfr_sub(rho, s.v, a.v, MPFR_RNDN);
  } else {
    mpfr_div(s.v, a.v, b.v, MPFR_RNDN);
    mpfr_ui_sub(s.v, 1, s.v, MPFR_RNDN);
    mpfr_sqrt(s.v, s.v, MPFR_RNDN);
    mpfr_atanh(a.v, s.v, MPFR_RNDN);
    mpfr_sub(a.v, a.v, s.v, MPFR_RNDN);
    mpfr_mul_ui(rho, a.v, nu, MPFR_RNDN);
  }
}

// |exact - (hi + lo)| as a double.
double distance(const mpfr_t exact, double hi, double lo) {
  Mp d;
  mpfr_sub_d(d.v, exact, hi, MPFR_RNDN);
  mpfr_sub_d(d.v, d.v, lo, MPFR_RNDN);
  return std::fabs(mpfr_get_d(d.v, MPFR_RNDU));
}

// Results outside the binary32 normal range are covered by the tiny/huge
// contract tests (large_order_oracle_test).
bool outside_normal_range(const mpfr_t v) {
  besself::testing::mpfr_at<64> a;
  mpfr_abs(a.v, v, MPFR_RNDN);
  return mpfr_cmp_ui_2exp(a.v, 1, -126) < 0 || mpfr_cmp_ui_2exp(a.v, 1, 127) > 0;
}

// The fast geometry as the fast methods build it; false where they fall back
// to the double-double one.
bool fast_geometry(std::uint32_t nu, double x, large_order::geometry& g) {
  return large_order::make_geometry_fast(nu, x, g) || large_order::make_geometry_above_fast(nu, x, g);
}

struct point {
  std::uint32_t nu;
  double x;  // rounded to binary32, then stepped by ulps
};

// Arguments at every switch of the fast geometry, for small, medium and
// huge orders: q = 1/16 and rho = 8 above (series against the arctangent),
// q = 1/4 below (series against the logarithm), T = 1 (atan T against
// pi/2 - atan(1/T)), the middle between two arctangent table points, and the
// top of the range of the phase reduction.  Orders up to max_nu.
std::vector<point> boundary_points(std::uint32_t max_nu) {
  std::vector<point> p;
  for (std::uint32_t nu : {50u, 137u, 1000u, 1001u, 40000u, 1000000u, 2147483647u}) {
    if (nu > max_nu) break;
    const double n = nu;
    p.push_back({nu, n * std::sqrt(17.0 / 16.0)});
    p.push_back({nu, n * std::sqrt(2.0)});
    p.push_back({nu, n * std::sqrt(1.0 + (40.5 / 64) * (40.5 / 64))});
    p.push_back({nu, n * std::sqrt(1.0 + (64 / 20.5) * (64 / 20.5))});
    // rho = nu T^3 / 3 (1 - ...) = 8 near T = (24 / nu)^(1/3).
    const double t8 = std::cbrt(24.0 / n);
    if (t8 < 0.25) p.push_back({nu, n * std::sqrt(1.0 + t8 * t8)});
    // Below: q = 1/4 where J and Y are still in range (nu < 2150).
    if (nu < 2150) p.push_back({nu, n * std::sqrt(0.75)});
  }
  if (max_nu >= 2147483647u) p.push_back({2147483647u, 0x1p32});
  p.push_back({50u, 4096.0});
  return p;
}

TEST(GeometryFast, RhoAndPhaseWithinTheirBounds) {
  double worst_rho = 0, worst_phase = 0;
  int checked = 0;
  for (const point& pt : boundary_points(2147483647u)) {
    float xf = static_cast<float>(pt.x);
    for (int k = 0; k < 3; ++k) xf = std::nextafter(xf, 0.0f);
    for (int k = 0; k < 7; ++k, xf = std::nextafter(xf, INFINITY)) {
      const double x = xf;
      large_order::geometry g;
      if (!fast_geometry(pt.nu, x, g) || g.q.hi == 0.0) continue;
      SCOPED_TRACE(testing::Message() << "nu=" << pt.nu << " x=" << std::hexfloat << x);
      Mp rho;
      exact_rho(pt.nu, x, rho.v);
      const double d = distance(rho.v, g.rho.hi, g.rho.lo);
      EXPECT_LE(d, g.rho_err) << "rho " << g.rho.hi;
      worst_rho = std::fmax(worst_rho, d / g.rho_err);
      ++checked;
      if (g.below || g.big_b_valid || !(g.rho.hi < 0x1p32)) continue;
      // cos and sin of xi = rho - pi/4.
      const large_order::phase ph = large_order::debye_phase_fast(g);
      Mp xi, pi4, c, s;
      mpfr_const_pi(pi4.v, MPFR_RNDN);
      mpfr_div_ui(pi4.v, pi4.v, 4, MPFR_RNDN);
      mpfr_sub(xi.v, rho.v, pi4.v, MPFR_RNDN);
      mpfr_sin_cos(s.v, c.v, xi.v, MPFR_RNDN);
      const double dc = distance(c.v, ph.c.hi, ph.c.lo), ds = distance(s.v, ph.s.hi, ph.s.lo);
      EXPECT_LE(dc, ph.err) << "cos";
      EXPECT_LE(ds, ph.err) << "sin";
      worst_phase = std::fmax(worst_phase, std::fmax(dc, ds) / ph.err);
    }
  }
  EXPECT_GT(checked, 200);
  std::printf("    %d geometries; max observed/claimed: rho %.3g, phase %.3g\n", checked, worst_rho, worst_phase);
}

TEST(GeometryFast, KernelsRoundCorrectlyAtTheSwitches) {
  struct mode {
    int fe;
    mpfr_rnd_t rnd;
  };
  const mode modes[] = {{FE_TONEAREST, MPFR_RNDN}, {FE_UPWARD, MPFR_RNDU}, {FE_DOWNWARD, MPFR_RNDD}, {FE_TOWARDZERO, MPFR_RNDZ}};
  int compared = 0;
  besself::testing::mpfr_at<160> o;
  // The oracles cost seconds per value from order 10^6 on: the geometry test
  // above covers those orders.
  for (const point& pt : boundary_points(40000u)) {
    float xf = static_cast<float>(pt.x);
    xf = std::nextafter(xf, 0.0f);
    for (int k = 0; k < 3; ++k, xf = std::nextafter(xf, INFINITY)) {
      for (char fn : {'j', 'y'}) {
        const bool ok = pt.nu > 30000 ? oracle_bessel_integral(fn, pt.nu, xf, o.v)
                                      : oracle_bessel_large(fn, pt.nu, xf, o.v);
        ASSERT_TRUE(ok) << fn << " nu=" << pt.nu << " x=" << xf;
        if (outside_normal_range(o.v)) continue;
        const int n = static_cast<int>(pt.nu);
        for (const mode& m : modes) {
          const float expect = mpfr_get_flt(o.v, m.rnd);
          std::fesetround(m.fe);
          const float got = fn == 'j' ? __ieee754_jnf(n, xf) : __ieee754_ynf(n, xf);
          std::fesetround(FE_TONEAREST);
          EXPECT_EQ(got, expect) << fn << " n=" << n << " x=" << std::hexfloat << xf << " mode " << m.fe
                                 << " got " << got << " oracle " << expect;
          ++compared;
        }
      }
    }
  }
  std::printf("    %d values compared\n", compared);
}

}  // namespace
