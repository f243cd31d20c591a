// SPDX-License-Identifier: MIT
// The large-order methods against an independent reference (MPFR
// recurrences, tools/large_order/oracle_large.h): every answer must satisfy
// |exact - v| <= err, tiny and huge answers must follow the contract of
// bessel/methods.h, and above order 1000 the methods must always answer.
// The observed/claimed ratios are printed per test: they show how tight the
// bounds are.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "besself_internal.h"
#include "bessel/airy.h"
#include "bessel/debye.h"
#include "bessel/hankel.h"
#include "bessel/geometry.h"
#include "bessel/large_order.h"
#include "bessel/methods.h"
#include "bessel/per_order.h"
#include "bessel/power_series.h"
#include "bessel/turning.h"
#include "bessel/turning_table.h"
#include "integral.h"
#include "kernels/evaluate.h"
#include "mpfr_number.h"
#include "recurrence.h"

namespace {

using namespace besself::detail;

struct ratios {
  double fast = 0, slow = 0, last = 0, turning = 0;
  int n_fast = 0, n_slow = 0, n_last = 0, tiny_huge = 0, n_turning = 0;
  ~ratios() {
    std::printf("    checked %d fast, %d slow, %d last answers (%d tiny/huge); max observed/claimed: fast %.3g, slow %.3g, "
                "last %.3g\n",
                n_fast, n_slow, n_last, tiny_huge, fast, slow, last);
    if (n_turning) std::printf("    %d turning-region answers, max observed/claimed %.3g\n", n_turning, turning);
  }
};

using Mp = besself::testing::mpfr_number;

// |oracle - (hi + lo)| / err, or 0 when both vanish.
double ratio(const mpfr_t o, double hi, double lo, double err) {
  Mp d(400);
  mpfr_sub_d(d.v, o, hi, MPFR_RNDN);
  mpfr_sub_d(d.v, d.v, lo, MPFR_RNDN);
  mpfr_abs(d.v, d.v, MPFR_RNDN);
  if (mpfr_zero_p(d.v)) return 0.0;
  Mp e(64);
  mpfr_set_d(e.v, err, MPFR_RNDN);
  mpfr_div(d.v, d.v, e.v, MPFR_RNDN);
  return mpfr_get_d(d.v, MPFR_RNDU);
}

int cmpabs_2exp(const mpfr_t o, long e) {
  Mp a(64);
  mpfr_abs(a.v, o, MPFR_RNDN);
  return mpfr_cmp_ui_2exp(a.v, 1, e);
}

// The contract for results outside the binary32 range (methods.h).
void check_tiny_huge(char fn, const mpfr_t o, double v, std::uint32_t nu, double x) {
  SCOPED_TRACE(testing::Message() << fn << " nu=" << nu << " x=" << std::hexfloat << x);
  ASSERT_EQ(mpfr_sgn(o) > 0, v > 0);
  if (std::fabs(v) <= 0x1p-152) {
    EXPECT_GT(std::fabs(v), 0.0);
    EXPECT_LT(cmpabs_2exp(o, -152), 0) << "claimed tiny, oracle " << mpfr_get_d(o, MPFR_RNDN);
  } else {
    EXPECT_GT(std::fabs(v), 0x1p130);
    EXPECT_LT(std::fabs(v), 0x1p1000);
    EXPECT_GT(cmpabs_2exp(o, 130), 0) << "claimed huge, oracle " << mpfr_get_d(o, MPFR_RNDN);
  }
}

// The any-mode part in the three directed modes: its bound must hold there
// too, the early answers must be the same, and nothing but inexact may be
// raised (it runs in the caller's environment).
void check_any_mode(char fn, std::uint32_t nu, double x, const mpfr_t o, const bounded<double>& nearest,
                    ratios& r) {
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(testing::Message() << fn << " nu=" << nu << " x=" << std::hexfloat << x << " mode=" << mode);
    bounded<double> a;
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(mode);
    const bool ok = fn == 'j' ? j_large_any_mode(nu, x, a) : y_large_any_mode(nu, x, a);
    std::fesetround(FE_TONEAREST);
    const int raised = std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT);
    ASSERT_TRUE(ok);
    EXPECT_EQ(raised, 0);
    if (nearest.err == 0.0) {
      EXPECT_EQ(a.v, nearest.v);
      EXPECT_EQ(a.err, 0.0);
    } else {
      const double q = ratio(o, a.v, 0.0, a.err);
      EXPECT_LE(q, 1.0) << "any-mode v=" << a.v << " err=" << a.err;
      r.fast = std::fmax(r.fast, q);
    }
  }
}

// turning_large on the geometry the binary64 large-order methods form
// (large_order.cpp): the binary64 series or closed forms, the table-driven
// one above the turning point, else the double-double one.
bool turning_large_at(std::uint32_t nu, double x, bool y, bounded<double>& out) {
  large_order::geometry g;
  if (!(large_order::make_geometry_fast(nu, x, g) || large_order::make_geometry_above_fast(nu, x, g)))
    g = large_order::make_geometry(nu, x);
  double env;
  return turning_large(nu, g, y, out, env);
}

// The x where rho = nu (atanh t - t) (below) or nu (T - atan T) (above)
// reaches rho_at, by bisection.
double x_at_rho(double nd, bool below, double rho_at) {
  double lo = below ? 0.01 : nd, hi = below ? nd : 50 * nd;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi), z = mid / nd;
    const double s = std::sqrt(std::fabs((1 - z) * (1 + z)));
    const double rho = nd * (below ? std::atanh(s) - s : s - std::atan(s));
    ((rho > rho_at) == below ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Orders above 3 10^4 use the integral oracle (the recurrences cost O(nu)).
void check(char fn, std::uint32_t nu, float xf, ratios& r) {
  const double x = xf;
  Mp o(160);
  const bool ok_oracle =
      nu > 30000 ? oracle_bessel_integral(fn, nu, x, o.v) : oracle_bessel_large(fn, nu, x, o.v);
  ASSERT_TRUE(ok_oracle) << fn << " nu=" << nu << " x=" << x;
  bounded<double> f;
  bounded<dd> s;
  // The fast methods as the driver runs them: the any-mode part first.
  const bool any = fn == 'j' ? j_large_any_mode(nu, x, f) : y_large_any_mode(nu, x, f);
  const bool okf = any || (fn == 'j' ? j_large<double>(nu, x, f) : y_large<double>(nu, x, f));
  const bool oks = fn == 'j' ? j_large<dd>(nu, x, s) : y_large<dd>(nu, x, s);
  if (nu > kRecurrenceMaxOrder) {
    EXPECT_TRUE(okf) << fn << " nu=" << nu << " x=" << x;
    EXPECT_TRUE(oks) << fn << " nu=" << nu << " x=" << x;
  }
  SCOPED_TRACE(testing::Message() << fn << " nu=" << nu << " x=" << std::hexfloat << x << std::defaultfloat
                                  << " oracle=" << mpfr_get_d(o.v, MPFR_RNDN));
  // Above order 1000 the answers must also be useful: the fast bound within
  // 2^-40 of the envelope, the slow one within 2^-75 (orders up to 10^5).
  // The envelope: |value| below the turning point, the modulus (at least
  // sqrt(2/(pi x))) beyond it.
  if (nu > kRecurrenceMaxOrder) {
    double env = std::fabs(mpfr_get_d(o.v, MPFR_RNDN));
    if (x > nu) env = std::fmax(env, std::sqrt(2.0 / (M_PI * x)));
    if (okf && f.err != 0.0) {
      EXPECT_LE(f.err, 0x1p-40 * env) << "fast bound too wide: " << f.err;
    }
    if (oks && s.err != 0.0 && nu <= 100000) {
      EXPECT_LE(s.err, 0x1p-75 * env) << "slow bound too wide: " << s.err;
    }
  }
  if (any) check_any_mode(fn, nu, x, o.v, f, r);
  if (okf) {
    if (f.err == 0.0) {
      check_tiny_huge(fn, o.v, f.v, nu, x);
      ++r.tiny_huge;
    } else {
      const double q = ratio(o.v, f.v, 0.0, f.err);
      EXPECT_LE(q, 1.0) << "fast v=" << f.v << " err=" << f.err;
      r.fast = std::fmax(r.fast, q);
      ++r.n_fast;
    }
  }
  // The turning region's uniform expansion of orders 11-49.
  bounded<double> tf;
  if (nu >= kTurningMinOrder && nu <= kTurningMaxOrder && turning_fast(nu, x, fn == 'y', tf)) {
    const double q = ratio(o.v, tf.v, 0.0, tf.err);
    EXPECT_LE(q, 1.0) << "turning v=" << tf.v << " err=" << tf.err;
    r.turning = std::fmax(r.turning, q);
    ++r.n_turning;
  }
  // The same expansion from kAsymptoticMinOrder on (rho <= 30.5).
  if (nu >= kAsymptoticMinOrder && turning_large_at(nu, x, fn == 'y', tf)) {
    const double q = ratio(o.v, tf.v, 0.0, tf.err);
    EXPECT_LE(q, 1.0) << "turning (large) v=" << tf.v << " err=" << tf.err;
    r.turning = std::fmax(r.turning, q);
    ++r.n_turning;
  }
  // The last method, where it applies, must hold its bound as well, and
  // be useful (within 2^-90 of the envelope) above order 1000.
  bounded<dd> l;
  if (fn == 'j' ? j_large_last(nu, x, l) : y_large_last(nu, x, l)) {
    const double q = ratio(o.v, l.v.hi, l.v.lo, l.err);
    EXPECT_LE(q, 1.0) << "last v=" << l.v.hi << " + " << l.v.lo << " err=" << l.err;
    r.last = std::fmax(r.last, q);
    ++r.n_last;
    if (nu > kRecurrenceMaxOrder) {
      double env = std::fabs(mpfr_get_d(o.v, MPFR_RNDN));
      if (x > nu) env = std::fmax(env, std::sqrt(2.0 / (M_PI * x)));
      EXPECT_LE(l.err, 0x1p-90 * env) << "last bound too wide: " << l.err;
    }
  }
  if (oks) {
    if (s.err == 0.0) {
      check_tiny_huge(fn, o.v, s.v.hi, nu, x);
    } else {
      const double q = ratio(o.v, s.v.hi, s.v.lo, s.err);
      EXPECT_LE(q, 1.0) << "slow v=" << s.v.hi << " + " << s.v.lo << " err=" << s.err;
      r.slow = std::fmax(r.slow, q);
      ++r.n_slow;
    }
  }
}

void check_both(std::uint32_t nu, float x, ratios& r) {
  check('j', nu, x, r);
  check('y', nu, x, r);
}

// count random points: nu log-uniform in [lo, hi], x = place(i, nu, u) with
// u uniform in [0, 1), both functions checked at x rounded to binary32.
template <class Place>
void check_random(std::uint64_t seed, double lo, double hi, int count, Place place) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> lognu(std::log(lo), std::log(hi));
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  ratios r;
  for (int i = 0; i < count; ++i) {
    const auto nu = static_cast<std::uint32_t>(std::exp(lognu(rng)));
    check_both(nu, static_cast<float>(place(i, nu, uni(rng))), r);
  }
}

// Random orders 50..3000 over the transition band (a = (x - nu)/nu^(1/3)
// from -30 to 40), the exponentially small/large side down to x = nu/5, and
// the oscillatory side up to 10 nu.
TEST(LargeOrderOracle, RandomAcrossRegions) {
  check_random(20261222, 50.0, 3000.0, 150, [](int i, std::uint32_t nu, double u) {
    const double c = std::cbrt(static_cast<double>(nu));
    switch (i % 3) {
      case 0: return std::fmax(nu + (-30.0 + 70.0 * u) * c, 0.05 * nu);
      case 1: return nu * (0.2 + 0.8 * u);
      default: return nu * (1.0 + 9.0 * u);
    }
  });
}

// Orders 11-49 between the power series and Hankel's direct threshold,
// where the kernels take the large-order fast methods first
// (turning_first: Debye's expansions, and the uniform expansion with the
// piecewise coefficients over the turning region): the bounds hold, and
// wherever the kernels try the fast method it answers rather than
// declining to a recurrence.  x log-uniform from 1 to the threshold (the
// power series included), and at each order the binary32 neighbours of nu,
// of the turning_first edges (J's series; Y's series where it sums all the
// terms of F, x^2 = nu - 1, and where it ends, x = 0.42 nu), of rho = 30
// on both sides (Debye's switch) and of the turning method's lower end.
TEST(LargeOrderOracle, SmallOrdersTurningRegion) {
  std::mt19937_64 rng(20261225);
  std::uniform_int_distribution<std::uint32_t> order(kDebyeMinOrder, kAsymptoticMinOrder - 1);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  ratios r;
  int tried = 0;
  auto fast_answers = [&](std::uint32_t nu, float x) {
    check_both(nu, x, r);
    bounded<double> f;
    for (bool y : {false, true}) {
      if (!turning_first(nu, x, y)) continue;
      ++tried;
      const bool ok = turning_fast(nu, x, y, f) || (y ? y_large<double>(nu, x, f) : j_large<double>(nu, x, f));
      EXPECT_TRUE(ok) << (y ? "Y" : "J") << " nu=" << nu << " x=" << std::hexfloat << x;
    }
  };
  for (int i = 0; i < 300; ++i) {
    const std::uint32_t nu = order(rng);
    const double lo = 1.0, hi = hankel_direct_min_x<double>(nu);
    fast_answers(nu, static_cast<float>(lo * std::exp(uni(rng) * std::log(hi / lo))));
  }
  for (std::uint32_t nu : {11u, 12u, 16u, 23u, 30u, 41u, 49u}) {
    const double nd = nu;
    for (double c : {nd, std::sqrt(nd - 1.0), small_order::kYSeriesWideMaxRatio * nd,
                     double{large_order::kTurningXRange[nu - kTurningMinOrder][0]}, 4.0 * std::sqrt(nd + 1.0), 0.9 * nd,
                     x_at_rho(nd, true, 30.0), x_at_rho(nd, false, 30.0)}) {
      float x = static_cast<float>(c);
      for (int k = 0; k < 2; ++k) x = std::nextafter(x, 0.0f);
      for (int k = 0; k < 5; ++k, x = std::nextafter(x, INFINITY)) fast_answers(nu, x);
    }
  }
  EXPECT_GT(tried, 400);
}

// At every order 11-49 and x from 1 to twice Hankel's direct threshold,
// the kernels' fast list answers before the recurrences (small_order.cpp)
// are reached: the per-order tables, Debye beyond T = 2, past the
// threshold Hankel's expansion or else the large-order methods (orders 17
// and 18, where Hankel's bound declines just past it), the turning method
// or Debye's expansions where turning_first sends the input, or the power
// series.  x steps by 2^(1/128) (binary32).
TEST(LargeOrderOracle, SmallOrdersNeedNoRecurrence) {
  int points = 0;
  for (std::uint32_t nu = kTurningMinOrder; nu <= kTurningMaxOrder; ++nu) {
    const double hankel_min = hankel_direct_min_x<double>(nu);
    for (double e = 0; std::exp2(e) < 2 * hankel_min; e += 1.0 / 128) {
      const double x = static_cast<float>(std::exp2(e));
      for (bool y : {false, true}) {
        bounded<double> a, hj, hy;
        const auto large = [&] { return y ? y_large<double>(nu, x, a) : j_large<double>(nu, x, a); };
        bool ok = per_order_fast(nu, y, x, a);
        if (!ok && large_order::debye_beyond_answers(nu, x)) ok = large();
        else if (!ok && x >= hankel_min) ok = hankel<double>(nu, x, hj, hy) || large();
        else if (!ok && turning_first(nu, x, y)) ok = turning_fast(nu, x, y, a) || large();
        else if (!ok) ok = y ? small_order::y_series_fast(nu, x, a) : small_order::j_series_fast_applies(nu, x);
        EXPECT_TRUE(ok) << (y ? "Y" : "J") << " nu=" << nu << " x=" << std::hexfloat << x;
        ++points;
      }
    }
  }
  std::printf("    %d points\n", points);
}

// The kernels in all four rounding modes against the oracle at order nu:
// five binary32 values around each of the edges, and seven around each of
// the first three zeros of J_nu and Y_nu past x = nu (in the turning
// region; there the uniform expansion's error is relative to the
// envelope).  Returns the number of results checked.
int check_rounding_near(std::uint32_t nu, std::initializer_list<double> edges) {
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  const mpfr_rnd_t rnds[] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  Mp o(160);
  int checked = 0;
  const auto value = [nu](char fn, float x) {
    return fn == 'j' ? __ieee754_jnf(static_cast<int>(nu), x) : __ieee754_ynf(static_cast<int>(nu), x);
  };
  const auto check_modes = [&](char fn, float xf) {
    ASSERT_TRUE(oracle_bessel_large(fn, nu, xf, o.v));
    for (int m = 0; m < 4; ++m) {
      std::fesetround(modes[m]);
      const float got = value(fn, xf);
      std::fesetround(FE_TONEAREST);
      EXPECT_EQ(got, mpfr_get_flt(o.v, rnds[m])) << fn << " nu=" << nu << " x=" << std::hexfloat << xf << " mode " << m;
      ++checked;
    }
  };
  for (double c : edges) {
    float x = static_cast<float>(c);
    for (int k = 0; k < 2; ++k) x = std::nextafter(x, 0.0f);
    for (int k = 0; k < 5; ++k, x = std::nextafter(x, INFINITY)) {
      check_modes('j', x);
      check_modes('y', x);
    }
  }
  for (char fn : {'j', 'y'}) {
    float xf = static_cast<float>(nu);
    for (int zero = 0; zero < 3; ++zero) {
      // The next sign change, by steps of 1/16 then binary32 by binary32.
      const bool positive = value(fn, xf) > 0;
      while ((value(fn, xf + 0.0625f) > 0) == positive) xf += 0.0625f;
      while ((value(fn, std::nextafter(xf, INFINITY)) > 0) == positive) xf = std::nextafter(xf, INFINITY);
      float x = xf;
      for (int k = 0; k < 3; ++k) x = std::nextafter(x, 0.0f);
      for (int k = 0; k < 7; ++k, x = std::nextafter(x, INFINITY)) check_modes(fn, x);
      xf = std::nextafter(xf, INFINITY);
      xf = std::nextafter(xf, INFINITY);
    }
  }
  return checked;
}

// Next to the turning method's edges for a few orders 11-49 (rho = 30.5 on
// both sides, where it hands over to Debye's expansions; x = nu; the power
// series' edges, Y's at x^2 = nu - 1 and at its end x = 0.42 nu) and its
// zeros.
TEST(LargeOrderOracle, SmallOrdersTurningRegionRounding) {
  int checked = 0;
  for (std::uint32_t nu : {11u, 13u, 17u, 29u, 49u}) {
    const double nd = nu;
    const float* range = large_order::kTurningXRange[nu - kTurningMinOrder];
    checked += check_rounding_near(nu, {double{range[0]}, double{range[1]}, nd, std::sqrt(nd - 1.0),
                                        small_order::kYSeriesWideMaxRatio * nd, 4.0 * std::sqrt(nd + 1.0), 0.9 * nd});
  }
  std::printf("    %d results in the four modes\n", checked);
}

// From order 50 on the large-order methods take the turning method for rho
// <= 30.5 (Debye's expansions from rho = 30 on, tried first).  Its edges:
// rho = 30 on both sides; x = nu; the binary64 geometry's switches (the
// series up to q = 1/4 below, up to q = 1/16 and rho = 8 above); |zeta| =
// 1/2, the Maclaurin sums' edge, which it replaced.  Orders where that edge
// lies inside rho < 30 (up to 127) and beyond, up to where the recurrences
// stop (1000) and past it.
TEST(LargeOrderOracle, LargeOrdersTurningRegionRounding) {
  int checked = 0;
  for (std::uint32_t nu : {50u, 64u, 93u, 127u, 128u, 300u, 1000u, 1001u, 4000u}) {
    const double nd = nu;
    const double zeta_half = 0.5 * std::cbrt(nd * nd);  // |t| at |zeta| = 1/2
    const double rho_half = std::sqrt(zeta_half * zeta_half * zeta_half) * (2.0 / 3.0);
    checked += check_rounding_near(nu, {x_at_rho(nd, true, 30.0), x_at_rho(nd, false, 30.0), nd,
                                        nd * std::sqrt(0.75), nd * std::sqrt(17.0 / 16), x_at_rho(nd, false, 8.0),
                                        x_at_rho(nd, true, rho_half), x_at_rho(nd, false, rho_half)});
  }
  std::printf("    %d results in the four modes\n", checked);
}

// Over the turning region of orders from 50 on (x between rho = 31 below
// and above): every method's bound holds (check(), turning_large's
// included), and up to order 1000, where the recurrences would follow, the
// binary64 large-order methods answer.
TEST(LargeOrderOracle, LargeOrdersTurningRegion) {
  std::mt19937_64 rng(20261225);
  std::uniform_real_distribution<double> lognu(std::log(50.0), std::log(20000.0));
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  ratios r;
  for (int i = 0; i < 240; ++i) {
    const auto nu = static_cast<std::uint32_t>(std::exp(lognu(rng)));
    const double nd = nu, lo = x_at_rho(nd, true, 31.0), hi = x_at_rho(nd, false, 31.0);
    const auto x = static_cast<float>(lo + uni(rng) * (hi - lo));
    check_both(nu, x, r);
    if (nu > kRecurrenceMaxOrder) continue;
    for (bool y : {false, true}) {
      bounded<double> f;
      const bool ok = (y ? y_large_any_mode(nu, x, f) : j_large_any_mode(nu, x, f)) ||
                      (y ? y_large<double>(nu, x, f) : j_large<double>(nu, x, f));
      EXPECT_TRUE(ok) << (y ? "Y" : "J") << " nu=" << nu << " x=" << std::hexfloat << x;
    }
  }
  // Orders far above, on the integral oracle: x from rho = 31 below to
  // rho = 31 above in eight equal steps.  (Further up, check()'s envelope
  // sqrt(2/(pi x)) falls far below the modulus next to x = nu, about
  // nu^(-1/3), and its usefulness test no longer means much.)
  for (std::uint32_t nu : {100000u, 3000000u}) {
    const double nd = nu, lo = x_at_rho(nd, true, 31.0), hi = x_at_rho(nd, false, 31.0);
    for (int i = 0; i < 8; ++i) check_both(nu, static_cast<float>(lo + (hi - lo) * (i + 0.5) / 8), r);
  }
  EXPECT_GT(r.n_turning, 300);
}

// Orders 50-1000, x from nu/64 to 64 nu: wherever the fast power series do
// not apply, the binary64 large-order methods answer (the early returns,
// Debye's expansions, the turning method), so that no recurrence runs on
// the fast path.
TEST(LargeOrderOracle, LargeOrdersAnswerWithoutRecurrence) {
  std::mt19937_64 rng(20261226);
  std::uniform_real_distribution<double> lognu(std::log(50.0), std::log(1000.0));
  std::uniform_real_distribution<double> ratio(-6.0, 6.0);
  int tried = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto nu = static_cast<std::uint32_t>(std::exp(lognu(rng)));
    const auto x = static_cast<float>(nu * std::exp2(ratio(rng)));
    bounded<double> f;
    if (!small_order::j_series_fast_applies(nu, x)) {
      ++tried;
      EXPECT_TRUE(j_large_any_mode(nu, x, f) || j_large<double>(nu, x, f)) << "J nu=" << nu << " x=" << std::hexfloat << x;
    }
    if (!small_order::y_series_fast(nu, x, f)) {
      ++tried;
      EXPECT_TRUE(y_large_any_mode(nu, x, f) || y_large<double>(nu, x, f)) << "Y nu=" << nu << " x=" << std::hexfloat << x;
    }
  }
  EXPECT_GT(tried, 30000);
}

// nu^(-1/3), nu^(-2/3), nu^(-5/3) of the turning method within their
// stated bounds: from the table for orders 11-49, at run time from 50 on.
TEST(LargeOrderOracle, TurningPowersOfTheOrder) {
  Mp e(200), d(200);
  std::vector<std::pair<std::uint32_t, bool>> orders;  // (nu, at run time)
  for (std::uint32_t nu = kTurningMinOrder; nu <= kTurningMaxOrder; ++nu) orders.push_back({nu, false});
  for (std::uint32_t nu = kAsymptoticMinOrder; nu <= 1100; ++nu) orders.push_back({nu, true});
  for (std::uint32_t nu = 1101; nu < 0x80000000u; nu += nu / 7) orders.push_back({nu, true});
  orders.push_back({0x7fffffffu, true});
  for (const auto& [nu, run_time] : orders) {
    const turning_powers pw = run_time ? turning_powers_large(nu) : turning_powers_of(nu);
    const double rel = run_time ? kTurningPowerRelLarge : kTurningPowerRel;
    const double got[3] = {pw.n13, pw.n23, pw.n53};
    const long num[3] = {-1, -2, -5};
    for (int i = 0; i < 3; ++i) {
      mpfr_set_ui(e.v, nu, MPFR_RNDN);
      mpfr_set_si(d.v, num[i], MPFR_RNDN);
      mpfr_div_ui(d.v, d.v, 3, MPFR_RNDN);
      mpfr_pow(e.v, e.v, d.v, MPFR_RNDN);
      mpfr_sub_d(d.v, e.v, got[i], MPFR_RNDN);
      mpfr_div(d.v, d.v, e.v, MPFR_RNDN);
      EXPECT_LE(std::fabs(mpfr_get_d(d.v, MPFR_RNDN)), rel) << "nu " << nu << " power " << num[i] << "/3";
    }
  }
}

// The turning method's a^(-1/3) within kInvCbrtRel: a log-uniform sample
// over its whole range, dense over (0, 46] (the Airy argument's 1.5 rho),
// and the binary64 values next to the powers of two (where the seed's
// exponent split changes).
TEST(LargeOrderOracle, TurningInverseCubeRoot) {
  Mp e(200), d(200);
  double worst = 0.0;
  const auto check_at = [&](double a) {
    mpfr_set_d(e.v, a, MPFR_RNDN);
    mpfr_cbrt(e.v, e.v, MPFR_RNDN);
    mpfr_ui_div(e.v, 1, e.v, MPFR_RNDN);
    mpfr_sub_d(d.v, e.v, inv_cbrt(a), MPFR_RNDN);
    mpfr_div(d.v, d.v, e.v, MPFR_RNDN);
    const double rel = std::fabs(mpfr_get_d(d.v, MPFR_RNDN));
    EXPECT_LE(rel, kInvCbrtRel) << std::hexfloat << "a " << a;
    worst = std::fmax(worst, rel);
  };
  std::mt19937_64 rng(20261227);
  std::uniform_real_distribution<double> wide(-1000.0, 1000.0), narrow(-40.0, std::log2(46.0));
  for (int i = 0; i < 20000; ++i) {
    check_at(std::exp2(wide(rng)));
    check_at(std::exp2(narrow(rng)));
  }
  for (int p = -1000; p <= 999; ++p) {
    for (double a : {std::ldexp(1.0, p), std::nextafter(std::ldexp(1.0, p + 1), 0.0)}) check_at(a);
  }
  std::printf("    worst relative error %.3g u\n", worst / 0x1p-53);
}

// Consecutive binary32 values around the first zeros of J_nu and Y_nu
// (DLMF 10.21.40 with the coefficients of math.md 6.8), where the value is
// tiny against the envelope and only an absolute bound can hold.
// Far below the turning point at the smaller orders, where the Debye sums
// run on E_k((x/nu)^2) (q = 1 - (x/nu)^2 >= 1/4) and their terms fall
// slowly: x from where J underflows to q = 1/4.
TEST(LargeOrderOracle, FarBelowTheTurningPoint) {
  check_random(20261225, 50.0, 1000.0, 120,
               [](int, std::uint32_t nu, double u) { return nu * (0.1 + 0.766 * u); });
}

TEST(LargeOrderOracle, NearFirstZeros) {
  ratios r;
  for (std::uint32_t nu : {60u, 150u, 500u, 1001u, 2500u, 4000u}) {
    const double c = std::cbrt(static_cast<double>(nu));
    const double jz = nu + 1.8557571 * c + 1.033150 / c - 0.00397 / nu;
    const double yz = nu + 0.9315768 * c + 0.260351 / c + 0.01198 / nu;
    for (auto [fn, z] : {std::pair{'j', jz}, std::pair{'y', yz}}) {
      float xf = static_cast<float>(z);
      for (int k = 0; k < 4; ++k) xf = std::nextafter(xf, 0.0f);
      for (int k = 0; k < 9; ++k, xf = std::nextafter(xf, INFINITY)) check(fn, nu, xf, r);
    }
  }
}

// The binary64 Debye sums with the table-driven phase (x > nu, T <= 2,
// x < 2^24): random orders up to 2^24 with T = tan(beta) spread over the
// table, and the edges of its cells T = (i + 1/2)/128, of the quarter turn
// T = 1 and of the domain T = 2, three binary32 values on each side.
TEST(LargeOrderOracle, FastDebyeAboveTheTurningPoint) {
  check_random(20261225, 1e3, 0x1p24 - 1, 120, [](int, std::uint32_t nu, double u) {
    const double t = 0.04 + 1.96 * u;
    return nu * std::sqrt(1.0 + t * t);
  });
  ratios r;
  for (std::uint32_t nu : {20011u, 999983u, 16777213u}) {
    for (double t : {0.3 + 0.5 / 128, 1.0, 1.0 + 0.5 / 128, 1.5 - 0.5 / 128, 2.0}) {
      float xf = static_cast<float>(nu * std::sqrt(1.0 + t * t));
      for (int k = 0; k < 3; ++k) xf = std::nextafter(xf, 0.0f);
      for (int k = 0; k < 7; ++k, xf = std::nextafter(xf, INFINITY)) check_both(nu, xf, r);
    }
  }
}

// The binary32 neighbours of the first zeros of J_nu and Y_nu above x =
// at nu, where P cos xi + Q sin xi cancels: the enclosures must hold (their
// error is relative to the envelope) and the kernels must round correctly
// in all four modes.  The zeros are located by the sign of the kernels'
// values.
void check_near_zeros(std::uint32_t nu, double at, ratios& r) {
  Mp o(160);
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  const mpfr_rnd_t rnds[] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  for (char fn : {'j', 'y'}) {
    const auto value = [&](float x) {
      return fn == 'j' ? __ieee754_jnf(static_cast<int>(nu), x) : __ieee754_ynf(static_cast<int>(nu), x);
    };
    float xf = static_cast<float>(nu * at);
    const bool positive = value(xf) > 0;
    int steps = 0;
    for (; (value(std::nextafter(xf, INFINITY)) > 0) == positive && steps < (1 << 16); ++steps)
      xf = std::nextafter(xf, INFINITY);
    ASSERT_LT(steps, 1 << 16) << "no sign change: " << fn << " nu=" << nu;
    for (int k = 0; k < 3; ++k) xf = std::nextafter(xf, 0.0f);
    for (int k = 0; k < 7; ++k, xf = std::nextafter(xf, INFINITY)) {
      check(fn, nu, xf, r);
      ASSERT_TRUE(nu > 30000 ? oracle_bessel_integral(fn, nu, xf, o.v) : oracle_bessel_large(fn, nu, xf, o.v));
      for (int m = 0; m < 4; ++m) {
        std::fesetround(modes[m]);
        const float got = value(xf);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(got, mpfr_get_flt(o.v, rnds[m])) << fn << " nu=" << nu << " x=" << std::hexfloat << xf << " mode " << m;
      }
    }
  }
}

// The zeros' neighbours in the domain of the test above.
TEST(LargeOrderOracle, FastDebyeNearZeros) {
  ratios r;
  for (std::uint32_t nu : {20011u, 999983u}) {
    for (double at : {1.1, 1.5, 1.9}) check_near_zeros(nu, at, r);
  }
}

// Beyond T = 2 (x > sqrt5 nu, orders up to 1024, x < 2^24; the phase from
// s 2/pi, nu and nu atan(1/T) 2/pi): random orders 11-1024 with T
// log-uniform up to the domain's end, then three binary32 values on each
// side of T = 2, of the edges A = 1/T = (i + 1/2)/128 of the arctangent
// table's cells (i = 64, 32, 10, 1, 0) and of T = 300, at orders around
// the order limit too.  Wherever w = 1/s is within the sums' limit the
// method must answer.  Then the zeros' neighbours at medium orders.
TEST(LargeOrderOracle, FastDebyeBeyondTwo) {
  // x up to 2^13 here (the oracle's recurrences cost O(x) below 2 10^5).
  check_random(20261226, 11.0, 1024.0, 150, [](int, std::uint32_t nu, double u) {
    const double t = 2.0 * std::exp(u * std::log(0x1p12 / nu));
    return nu * std::sqrt(1.0 + t * t);
  });
  ratios r;
  const auto edges = [&](std::uint32_t nu, float xf) {
    for (int k = 0; k < 3; ++k) xf = std::nextafter(xf, 0.0f);
    for (int k = 0; k < 7; ++k, xf = std::nextafter(xf, INFINITY)) {
      check_both(nu, xf, r);
      bounded<double> f;
      double env;
      if (large_order::debye_beyond_answers(nu, xf)) {
        EXPECT_TRUE(large_order::debye_beyond_fast(nu, xf, true, f, env)) << "nu=" << nu << " x=" << xf;
      }
    }
  };
  // (Not x near 3 10^5 at order 1000: there the oracle's mpfr_jn is slow.)
  for (std::uint32_t nu : {50u, 137u, 1000u, 1024u, 1025u}) {
    for (double t : {2.0, 128 / 64.5, 128 / 32.5, 128 / 10.5, 128 / 1.5, 128 / 0.5, 300.0}) {
      if (nu < 1000 || t < 100) edges(nu, static_cast<float>(nu * std::sqrt(1.0 + t * t)));
    }
  }
  edges(1000, 0x1.fffffap23f);  // x < 2^24
  edges(23, 98.0f);             // w = 1/s at the sums' limit
  // (x >= 512: the search steps 2^16 binary32 values, at least 4 units.)
  for (auto [nu, at] : {std::pair{60u, 10.0}, {60u, 60.0}, {200u, 2.7}, {200u, 10.0}, {1000u, 2.7}, {1000u, 10.0}}) {
    check_near_zeros(nu, at, r);
  }
}

// The switches between formulas: rho = kRhoDebye (uniform / Debye),
// q = 1/16 (series / closed forms of rho), T = 1 (the phase's quarter turn),
// rho = kRhoUnderflowJ and kRhoOverflowY (early returns).  Five binary32
// values on each side of each switch.  At order 340 the uniform expansion
// still reaches T = 1 (rho = 340 (1 - pi/4) < kRhoDebye).
float x_at_rho(std::uint32_t nu, double rho, bool below) {
  double lo = below ? 0.05 * nu : nu, hi = below ? nu : 20.0 * nu;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    const double r = large_order::make_geometry(nu, mid).rho.hi;
    // rho decreases towards x = nu from below and increases above.
    if ((r > rho) == below) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return static_cast<float>(0.5 * (lo + hi));
}

TEST(LargeOrderOracle, SwitchPoints) {
  ratios r;
  for (std::uint32_t nu : {340u, 400u, 1200u, 3000u}) {
    std::vector<std::pair<float, int>> points = {
        {x_at_rho(nu, large_order::kRhoDebye, true), 0},
        {x_at_rho(nu, large_order::kRhoDebye, false), 0},
        {x_at_rho(nu, large_order::kRhoUnderflowJ, true), 'j'},
        {x_at_rho(nu, large_order::kRhoOverflowY, true), 'y'},
        {static_cast<float>(nu * std::sqrt(15.0 / 16.0)), 0},
        {static_cast<float>(nu * std::sqrt(17.0 / 16.0)), 0},
        {static_cast<float>(nu * std::sqrt(2.0)), 0},
    };
    for (auto [x0, which] : points) {
      float xf = x0;
      for (int k = 0; k < 5; ++k) xf = std::nextafter(xf, 0.0f);
      for (int k = 0; k < 11; ++k, xf = std::nextafter(xf, INFINITY)) {
        if (which != 'y') check('j', nu, xf, r);
        if (which != 'j') check('y', nu, xf, r);
      }
    }
  }
}

// Far beyond the turning point (Debye with the reduced reversed
// polynomials, the phase split x + B) and far below it (early returns).
TEST(LargeOrderOracle, ExtremeArguments) {
  ratios r;
  for (std::uint32_t nu : {50u, 777u, 1001u, 2999u}) {
    for (float x : {1.0e5f, 3.3e7f, 1.0e12f, 7.7e20f, 1.0e30f, 3.4e38f}) check_both(nu, x, r);
    for (float x : {0x1p-149f, 1.0e-30f, 1.0e-3f, 1.0f, 0.1f * nu}) check_both(nu, x, r);
  }
}

// Through the kernels, for orders above 1000 (where these methods answer
// alone): random points of the band and of both sides must give the
// oracle's value rounded to nearest, bit for bit.  Values outside the normal
// binary32 range are left to the contract checks above.
TEST(LargeOrderOracle, KernelsRoundCorrectly) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  Mp o(160);
  int compared = 0;
  for (int i = 0; i < 300; ++i) {
    const auto nu = static_cast<std::uint32_t>(1001 + 4000 * uni(rng));
    const double c = std::cbrt(static_cast<double>(nu));
    const float x = static_cast<float>(i % 4 == 3 ? nu * (1.1 + 4 * uni(rng)) : nu + (-25 + 65 * uni(rng)) * c);
    for (char fn : {'j', 'y'}) {
      ASSERT_TRUE(oracle_bessel_large(fn, nu, x, o.v));
      if (cmpabs_2exp(o.v, -126) < 0 || cmpabs_2exp(o.v, 127) > 0) continue;
      const float expect = mpfr_get_flt(o.v, MPFR_RNDN);
      const float got = fn == 'j' ? __ieee754_jnf(static_cast<int>(nu), x) : __ieee754_ynf(static_cast<int>(nu), x);
      EXPECT_EQ(got, expect) << fn << " n=" << nu << " x=" << std::hexfloat << x << " got " << got << " oracle "
                             << expect;
      ++compared;
    }
  }
  std::printf("    %d values compared\n", compared);
}

// Ai from the Airy tables and their Taylor expansion against mpfr_ai, in
// both precisions, over the whole table range: |Ai(t) - v| <= err.
TEST(LargeOrderOracle, AiryAi) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> uni(-large_order::kAiryMaxArg, large_order::kAiryMaxArg);
  Mp o(200), tm(64);
  double worst_f = 0, worst_s = 0;
  for (int i = 0; i < 400; ++i) {
    const double t = uni(rng);
    mpfr_set_d(tm.v, t, MPFR_RNDN);
    mpfr_ai(o.v, tm.v, MPFR_RNDN);
    const auto f = large_order::airy(t);
    const auto s = large_order::airy(dd(t));
    const double qf = ratio(o.v, f[0].v, 0.0, f[0].err);
    const double qs = ratio(o.v, s[0].v.hi, s[0].v.lo, s[0].err);
    EXPECT_LE(qf, 1.0) << "t=" << t;
    EXPECT_LE(qs, 1.0) << "t=" << t;
    worst_f = std::fmax(worst_f, qf);
    worst_s = std::fmax(worst_s, qs);
  }
  std::printf("    Ai: max observed/claimed fast %.3g, slow %.3g\n", worst_f, worst_s);
}

// The double-double bounds of all four functions stay near 2^-100 of the
// value next to the table centre t = 0, where the Taylor coefficients a_2,
// a_5, ... vanish (Ai, Ai', Bi, Bi' have no zero in [-1, 1]); a switch to
// the binary64 tail on such a zero coefficient once left 2^-62 there, and
// the uniform expansion at the turning point then declined.
TEST(LargeOrderOracle, AirySlowBoundsNearZero) {
  for (double t : {0.0, 0x1p-20, -0x1p-10, 0.0404357, -0.0138568, 0.1, -0.124, 0.126, 0.37, -0.9}) {
    const auto s = large_order::airy(dd(t));
    for (int f = 0; f < 4; ++f) {
      EXPECT_LE(s[f].err, 0x1p-92 * std::fabs(s[f].v.hi)) << "t = " << t << ", function " << f;
    }
  }
}

// The two binary32 values around the first sign change of the kernel's
// value above x0 (searched in steps of step, then bisected): a zero's
// neighbours, where the value is small against the envelope.
std::pair<float, float> next_zero_neighbours(char fn, std::uint32_t nu, float x0, float step) {
  const auto value = [&](float z) {
    return fn == 'j' ? __ieee754_jnf(static_cast<int>(nu), z) : __ieee754_ynf(static_cast<int>(nu), z);
  };
  float a = x0;
  for (int k = 0; k < 100 && (value(a) > 0) == (value(a + step) > 0); ++k) a += step;
  float b = a + step;
  while (std::nextafter(a, b) != b) {
    const float m = a + (b - a) / 2;
    if (m == a || m == b) break;
    ((value(m) > 0) == (value(a) > 0) ? a : b) = m;
  }
  return {a, b};
}

// The triple-double Airy functions of the last method: Ai against MPFR,
// and all four through the Wronskian Ai Bi' - Ai' Bi = 1/pi (DLMF 9.2.7),
// which must hold within the bounds they claim; those bounds within 2^-115
// of each value for t >= 0 (no zeros there) and 2^-118 of the moduli
// sqrt(Ai^2 + Bi^2), sqrt(Ai'^2 + Bi'^2) on the oscillatory side.  Random t,
// the table's even centres and the odd integers between them (|h| = 1).
TEST(LargeOrderOracle, AiryTripleDouble) {
  std::mt19937_64 rng(20261225);
  std::uniform_real_distribution<double> uni(-large_order::kAiryMaxArg, large_order::kAiryMaxArg);
  std::vector<double> ts;
  for (int i = 0; i < 300; ++i) ts.push_back(uni(rng));
  for (int c = -32; c <= 32; ++c) ts.push_back(c);
  ts.push_back(large_order::kAiryMaxArg);
  ts.push_back(-large_order::kAiryMaxArg);
  Mp o(300), a(300), b(300), tm(64);
  const auto set = [](Mp& m, const td& v) {
    mpfr_set_d(m.v, v.a, MPFR_RNDN);
    mpfr_add_d(m.v, m.v, v.b, MPFR_RNDN);
    mpfr_add_d(m.v, m.v, v.c, MPFR_RNDN);
  };
  double worst = 0.0, worst_w = 0.0;
  for (const double t : ts) {
    SCOPED_TRACE(testing::Message() << "t=" << t);
    bounded<td> ai, aip, bi, bip;
    large_order::airy_pair_td(to_td(t), false, ai, aip);
    large_order::airy_pair_td(to_td(t), true, bi, bip);
    mpfr_set_d(tm.v, t, MPFR_RNDN);
    mpfr_ai(o.v, tm.v, MPFR_RNDN);
    set(a, ai.v);
    mpfr_sub(a.v, a.v, o.v, MPFR_RNDN);
    const double dev = std::fabs(mpfr_get_d(a.v, MPFR_RNDN));
    EXPECT_LE(dev, ai.err);
    worst = std::fmax(worst, dev / ai.err);
    // Wronskian.
    set(a, ai.v);
    set(b, bip.v);
    mpfr_mul(o.v, a.v, b.v, MPFR_RNDN);
    set(a, aip.v);
    set(b, bi.v);
    mpfr_mul(a.v, a.v, b.v, MPFR_RNDN);
    mpfr_sub(o.v, o.v, a.v, MPFR_RNDN);
    mpfr_const_pi(a.v, MPFR_RNDN);
    mpfr_ui_div(a.v, 1, a.v, MPFR_RNDN);
    mpfr_sub(o.v, o.v, a.v, MPFR_RNDN);
    const double v[4] = {std::fabs(ai.v.a), std::fabs(aip.v.a), std::fabs(bi.v.a), std::fabs(bip.v.a)};
    const double e[4] = {ai.err, aip.err, bi.err, bip.err};
    const double w_bound = (v[0] * e[3] + v[3] * e[0] + v[1] * e[2] + v[2] * e[1] + e[0] * e[3] + e[1] * e[2]) * 1.01;
    const double w_dev = std::fabs(mpfr_get_d(o.v, MPFR_RNDN));
    EXPECT_LE(w_dev, w_bound);
    if (w_bound > 0) worst_w = std::fmax(worst_w, w_dev / w_bound);
    if (t >= 0) {
      for (int f = 0; f < 4; ++f) EXPECT_LE(e[f], 0x1p-115 * v[f]) << "function " << f;
    } else {
      const double m = std::hypot(v[0], v[2]), n = std::hypot(v[1], v[3]);
      EXPECT_LE(std::fmax(e[0], e[2]), 0x1p-118 * m);
      EXPECT_LE(std::fmax(e[1], e[3]), 0x1p-118 * n);
    }
  }
  std::printf("    Ai: max observed/claimed %.3g; Wronskian: %.3g of its bound\n", worst, worst_w);
}

// The last method's Debye 10.19.6 in triple-double (rho >= kRhoDebye):
// its bound holds, and it is within 2^-115 of the envelope plus the
// phase's 2^-135 nu (debye_phase_td) plus 2^-105 of the value (the result
// is a double-double), next to rho = kRhoDebye (25 terms)
// and far beyond it (reversed polynomials, x up to 40 nu), at random x and
// at the binary32 neighbours of zeros (the kernels' sign changes), where
// the value is small against the envelope.
TEST(LargeOrderOracle, LastDebyeTripleDouble) {
  std::mt19937_64 rng(20261225);
  std::uniform_real_distribution<double> lognu(std::log(50.0), std::log(30000.0));
  std::uniform_real_distribution<double> logr(0.0, std::log(40.0));
  Mp o(160);
  double worst = 0.0, widest = 0.0;
  int checked = 0;
  const auto check_last = [&](char fn, std::uint32_t nu, float xf) {
    const double x = xf;
    if (!(x > nu) || large_order::make_geometry(nu, x).rho.hi < large_order::kRhoDebye) return;
    ASSERT_TRUE(oracle_bessel_large(fn, nu, x, o.v));
    bounded<dd> l;
    ASSERT_TRUE(fn == 'j' ? j_large_last(nu, x, l) : y_large_last(nu, x, l)) << fn << nu << " " << x;
    const double env = std::sqrt(2.0 / (M_PI * std::sqrt((x - nu) * (x + nu))));
    SCOPED_TRACE(testing::Message() << fn << " nu=" << nu << " x=" << std::hexfloat << x);
    const double q = ratio(o.v, l.v.hi, l.v.lo, l.err);
    EXPECT_LE(q, 1.0);
    const double carried = 0x1p-105 * std::fabs(l.v.hi);
    EXPECT_LE(l.err, (0x1p-115 + 0x1p-135 * nu) * env + carried);
    worst = std::fmax(worst, q);
    widest = std::fmax(widest, (l.err - carried) / env);
    ++checked;
  };
  for (int i = 0; i < 160; ++i) {
    const auto nu = static_cast<std::uint32_t>(std::exp(lognu(rng)));
    // x from where rho = kRhoDebye (T - atan T = 120.5 / nu) on.
    double t = 1.0;
    for (int it = 0; it < 60; ++it) t = std::cbrt(3.0 * (large_order::kRhoDebye / nu + std::atan(t) - t) + t * t * t);
    const double x0 = nu * std::sqrt(1.0 + t * t) * (1.0 + 1e-9);
    const float xf = static_cast<float>(i % 2 ? x0 * std::exp(logr(rng)) : x0 * (1.0 + 0.01 * logr(rng)));
    const char fn = i % 4 < 2 ? 'j' : 'y';
    check_last(fn, nu, xf);
    const float step = static_cast<float>(0.05 * std::sqrt((x0 - nu) * (x0 + nu)) / nu);
    const auto [a, b] = next_zero_neighbours(fn, nu, xf, step);
    check_last(fn, nu, a);
    check_last(fn, nu, b);
  }
  std::printf("    checked %d triple-double Debye answers: max observed/claimed %.3g, widest 2^%.1f of the envelope\n"
              "    (beyond 2^-105 of the value)\n",
              checked, worst, std::log2(widest));
  EXPECT_GT(checked, 300);
}

// The last method's uniform expansion in triple-double (the transition
// band, rho < kRhoDebye on both sides), for orders from 2000, where its
// truncation after A_4, B_4 (2 |A_5| nu^-10) is below 2^-120: the bound
// holds and is within 2^-115 of the envelope (|value| below the turning
// point, at least sqrt(2 / (pi x)) beyond it) plus 2^-105 of the value, at
// random x of the band, at x = nu and at the binary32 neighbours of zeros.
TEST(LargeOrderOracle, LastUniformTripleDouble) {
  std::mt19937_64 rng(20261226);
  std::uniform_real_distribution<double> lognu(std::log(2000.0), std::log(30000.0));
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  Mp o(160);
  double worst = 0.0, widest = 0.0;
  int checked = 0;
  const auto check_last = [&](char fn, std::uint32_t nu, float xf) {
    const double x = xf;
    const large_order::geometry g = large_order::make_geometry(nu, x);
    if (g.rho.hi >= (x < nu ? large_order::kRhoOverflowY - 1 : large_order::kRhoDebye)) return;
    ASSERT_TRUE(oracle_bessel_large(fn, nu, x, o.v));
    bounded<dd> l;
    ASSERT_TRUE(fn == 'j' ? j_large_last(nu, x, l) : y_large_last(nu, x, l)) << fn << nu << " " << x;
    double env = std::fabs(mpfr_get_d(o.v, MPFR_RNDN));
    if (x > nu) env = std::fmax(env, std::sqrt(2.0 / (M_PI * x)));
    SCOPED_TRACE(testing::Message() << fn << " nu=" << nu << " x=" << std::hexfloat << x);
    const double q = ratio(o.v, l.v.hi, l.v.lo, l.err);
    EXPECT_LE(q, 1.0);
    const double carried = 0x1p-105 * std::fabs(l.v.hi);
    EXPECT_LE(l.err, 0x1p-115 * env + carried);
    worst = std::fmax(worst, q);
    widest = std::fmax(widest, l.err / env);
    ++checked;
  };
  for (int i = 0; i < 60; ++i) {
    const auto nu = static_cast<std::uint32_t>(std::exp(lognu(rng)));
    const double c = std::cbrt(static_cast<double>(nu));
    const float xf = static_cast<float>(nu + (-25.0 + 60.0 * uni(rng)) * c);
    const char fn = i % 2 ? 'j' : 'y';
    check_last(fn, nu, xf);
    if (i < 8) check_last(fn, nu, static_cast<float>(nu));  // the turning point itself, t_A = 0
    if (!(xf > nu)) continue;
    const auto [a, b] = next_zero_neighbours(fn, nu, xf, static_cast<float>(0.3 * c));
    check_last(fn, nu, a);
    check_last(fn, nu, b);
  }
  std::printf("    checked %d triple-double uniform answers: max observed/claimed %.3g, widest 2^%.1f of the "
              "envelope\n",
              checked, worst, std::log2(widest));
  EXPECT_GT(checked, 60);
}

// Huge orders by the integral oracle: the transition band (a from -20 to
// 25, where the uniform expansion and the switch to Debye live) and the
// binary32 values next to the first zeros.  Orders 10^7 and 2^31 - 1 cost
// tens of seconds per oracle value near the turning point;
// tools/large_order/check_huge.cpp covers them there.
TEST(LargeOrderOracle, HugeOrdersByIntegrals) {
  ratios r;
  for (std::uint32_t nu : {10000u, 100000u}) {
    const double c = std::cbrt(static_cast<double>(nu));
    for (double a : {-20.0, -8.0, -2.0, 0.0, 1.0, 3.0, 8.0, 25.0}) {
      check_both(nu, static_cast<float>(nu + a * c), r);
    }
    const double jz = nu + 1.8557571 * c + 1.033150 / c;
    const double yz = nu + 0.9315768 * c + 0.260351 / c;
    for (auto [fn, z] : {std::pair{'j', jz}, std::pair{'y', yz}}) {
      float xf = std::nextafter(static_cast<float>(z), 0.0f);
      for (int k = 0; k < 3; ++k, xf = std::nextafter(xf, INFINITY)) check(fn, nu, xf, r);
    }
  }
  // Order 2^31 - 1 far beyond the turning point (phase split x + B, reversed
  // Debye polynomials), where the integral is cheap.
  check_both(2147483647u, 1.0e12f, r);
}

}  // namespace
