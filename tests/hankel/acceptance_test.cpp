// SPDX-License-Identifier: MIT
// Hankel's expansions without an oracle, so that the checks run on every
// target: where each function accepts (the thresholds documented in
// hankel.h), and the Wronskian J_{nu+1} Y_nu - J_nu Y_{nu+1} = 2/(pi x)
// (DLMF 10.5.5) within the bounds the functions return.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "bessel/hankel.h"
#include "fp/dd.h"
#include "fp/round.h"

namespace besself::detail {
namespace {

bool fast_accepts(std::uint32_t nu, double x) {
  bounded<double> j, y;
  return hankel<double>(nu, x, j, y);
}
bool slow_accepts(std::uint32_t nu, double x) {
  bounded<dd> j, y;
  return hankel<dd>(nu, x, j, y);
}

// x_min(nu) from hankel.h: both functions accept from there on and reject
// 1% below it.
TEST(HankelAcceptance, Thresholds) {
  struct {
    std::uint32_t nu;
    double fast, slow;
  } const rows[] = {
      {0, 17.72, 34.88},          {1, 17.75, 34.89},          {2, 17.87, 34.96},
      {5, 18.70, 35.40},          {10, 29.94, 36.90},         {20, 123.4, 123.4},
      {50, 777.3, 777.3},         {100, 3113.0, 3113.0},      {1000, 3.114e5, 3.114e5},
      {100000, 3.1139e9, 3.1139e9}, {2147483648u, 1.4360e18, 1.4360e18},
  };
  for (const auto& r : rows) {
    for (double f : {1.0, 1.01, 1.5, 10.0, 1e6, 1e20}) {
      const float x = static_cast<float>(r.fast * f);
      if (std::isinf(x)) continue;
      EXPECT_TRUE(fast_accepts(r.nu, x)) << "nu = " << r.nu << ", x = " << x;
      const float xs = static_cast<float>(r.slow * f);
      if (std::isinf(xs)) continue;
      EXPECT_TRUE(slow_accepts(r.nu, xs)) << "nu = " << r.nu << ", x = " << xs;
    }
    EXPECT_TRUE(fast_accepts(r.nu, FLT_MAX) && slow_accepts(r.nu, FLT_MAX)) << "nu = " << r.nu;
    EXPECT_FALSE(fast_accepts(r.nu, static_cast<float>(0.99 * r.fast))) << "nu = " << r.nu;
    EXPECT_FALSE(slow_accepts(r.nu, static_cast<float>(0.99 * r.slow))) << "nu = " << r.nu;
  }
  // Far below: small arguments and x < nu^2/4; and outside the domain.
  for (std::uint32_t nu : {0u, 3u, 1000u, 2147483647u}) {
    for (double x : {0x1p-149, 1.0, 10.0, 0.0, -100.0, double(INFINITY), double(NAN), 0x1p128}) {
      EXPECT_FALSE(fast_accepts(nu, x)) << "nu = " << nu << ", x = " << x;
      EXPECT_FALSE(slow_accepts(nu, x)) << "nu = " << nu << ", x = " << x;
    }
  }
}

// The dispatch bounds of hankel.h: at the binary32 value just below them
// (and so, acceptance being monotone, everywhere below) both functions
// refuse, and 1.11 (fast) or 1.06 (slow) times them they accept.
TEST(HankelAcceptance, MinXBoundsBracketTheThresholds) {
  std::mt19937_64 g(99);
  for (int i = 0; i <= 3500; ++i) {
    const std::uint32_t nu = i <= 3000 ? std::uint32_t(i) : std::uint32_t(g() >> 33);
    const double bf = hankel_min_x<double>(nu), bs = hankel_min_x<dd>(nu);
    const float below_f = std::nextafter(static_cast<float>(bf), 0.0f);
    const float below_s = std::nextafter(static_cast<float>(bs), 0.0f);
    EXPECT_FALSE(fast_accepts(nu, below_f)) << "nu = " << nu;
    EXPECT_FALSE(slow_accepts(nu, below_s)) << "nu = " << nu;
    EXPECT_TRUE(fast_accepts(nu, static_cast<float>(1.11 * bf))) << "nu = " << nu;
    EXPECT_TRUE(slow_accepts(nu, static_cast<float>(1.06 * bs))) << "nu = " << nu;
  }
}

std::mt19937_64& rng() {
  static std::mt19937_64 g(7);
  return g;
}
float log_uniform(double lo, double hi) {
  double e = std::uniform_real_distribution<double>(std::log2(lo), std::log2(hi))(rng());
  return static_cast<float>(std::exp2(e));
}

// |a b - c d - w| for exact w = 2/(pi x) within the propagated bounds.  The
// check itself runs in double-double (products exact, sums 3u^2), and 2/pi
// is the double-double 0x1.45f306dc9c883p-1 + -0x1.6b01ec5417056p-55
// (error below 2^-108).
struct wronskian {
  dd j0, y0, j1, y1;  // orders nu and nu + 1
  double ej0, ey0, ej1, ey1;

  // Returns |computed - 2/(pi x)| / bound.
  double ratio(double x) const {
    dd w = j1 * y0 - j0 * y1;
    const dd two_over_pi{0x1.45f306dc9c883p-1, -0x1.6b01ec5417056p-55};
    dd exact = two_over_pi / x;
    double dev = std::fabs(to_double(w - exact));
    double bound = std::fabs(j1.hi) * ey0 + std::fabs(y0.hi) * ej1 + ej1 * ey0 +
                   std::fabs(j0.hi) * ey1 + std::fabs(y1.hi) * ej0 + ej0 * ey1;
    // Rounding of the check: 2^-100 of the magnitudes involved, plus 2^-108 w.
    bound = bound * (1 + 0x1p-50) +
            0x1p-100 * (std::fabs(j1.hi * y0.hi) + std::fabs(j0.hi * y1.hi) + std::fabs(exact.hi));
    return dev / bound;
  }
};

// The Wronskian ratio at orders nu and nu + 1 for one of the two functions;
// NaN (a failure) when either order is not accepted.
template <class A>
double wronskian_ratio(bool (*eval)(std::uint32_t, double, A&, A&), std::uint32_t nu, double x) {
  A j0, y0, j1, y1;
  if (!eval(nu, x, j0, y0) || !eval(nu + 1, x, j1, y1)) return NAN;
  return wronskian{j0.v, y0.v, j1.v, y1.v, j0.err, y0.err, j1.err, y1.err}.ratio(x);
}

TEST(HankelAcceptance, WronskianWithinBounds) {
  for (std::uint32_t nu : {0u, 1u, 7u, 60u, 100000u, 2147483647u}) {
    const double lo = std::fmax(40.0, 0.32 * (nu + 1.0) * (nu + 1.0));
    double worst_fast = 0, worst_slow = 0;
    for (int i = 0; i < 400; ++i) {
      const float x = log_uniform(lo, i % 2 ? 8 * lo : FLT_MAX);
      const double rf = wronskian_ratio(hankel<double>, nu, x), rs = wronskian_ratio(hankel<dd>, nu, x);
      worst_fast = std::fmax(worst_fast, rf);
      worst_slow = std::fmax(worst_slow, rs);
      EXPECT_LT(rf, 1.0) << "fast, nu = " << nu << " x = " << std::hexfloat << double(x);
      EXPECT_LT(rs, 1.0) << "slow, nu = " << nu << " x = " << std::hexfloat << double(x);
    }
    std::printf("  nu = %-10u Wronskian deviation / bound: fast %.3g, slow %.3g\n", nu, worst_fast, worst_slow);
  }
}

// The pair functions share the reduction and nothing else: bit for bit the
// results of two separate calls, and the same acceptance.
TEST(HankelAcceptance, PairsMatchSeparateCalls) {
  auto same = [](const bounded<double>& a, const bounded<double>& b) { return a.v == b.v && a.err == b.err; };
  auto same_dd = [](const bounded<dd>& a, const bounded<dd>& b) {
    return a.v.hi == b.v.hi && a.v.lo == b.v.lo && a.err == b.err;
  };
  for (std::uint32_t nu : {0u, 1u, 2u, 3u, 9u, 100u, 4294967294u}) {
    const double lo = std::fmax(10.0, 0.25 * double(nu) * nu);
    for (int i = 0; i < 200; ++i) {
      const float x = log_uniform(lo, i % 2 ? 8 * lo : FLT_MAX);
      bounded<double> p[4], s[4];
      const bool pair = hankel_pair<double>(nu, x, p[0], p[1], p[2], p[3]);
      const bool sep0 = hankel<double>(nu, x, s[0], s[1]), sep1 = hankel<double>(nu + 1, x, s[2], s[3]);
      ASSERT_EQ(pair, sep0 && sep1) << "nu = " << nu << " x = " << x;
      if (pair) {
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(same(p[k], s[k])) << "nu = " << nu << " x = " << x << " k = " << k;
      }
      bounded<dd> pd[4], sd[4];
      const bool pair_dd = hankel_pair<dd>(nu, x, pd[0], pd[1], pd[2], pd[3]);
      const bool sep_dd = hankel<dd>(nu, x, sd[0], sd[1]) && hankel<dd>(nu + 1, x, sd[2], sd[3]);
      ASSERT_EQ(pair_dd, sep_dd) << "nu = " << nu << " x = " << x;
      if (pair_dd) {
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(same_dd(pd[k], sd[k])) << "nu = " << nu << " x = " << x << " k = " << k;
      }
    }
  }
}

}  // namespace
}  // namespace besself::detail
