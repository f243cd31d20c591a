// SPDX-License-Identifier: MIT
// The recurrence methods' error bounds against the MPFR reference: for
// random (n, x) in every sub-region, |exact - v| <= err for the fast and the
// slow versions of J and Y, and err small enough to be useful: measured in
// the result's scale (the envelope M = sqrt(J^2 + Y^2), or |J| where n > x
// and J has no zeros), err/scale below a per-region limit about one bit
// above what the a-priori bounds reach there (so that a regression in a
// bound shows), from 2^-48/2^-97 (Hankel) to 2^-31/2^-78 (orders near 1000);
// the same for the last method (bessel/small_last.cpp: Hankel's expansion
// and the forward recurrence in triple-double, the power series in balls).
// The summary printed per region gives the largest observed/err ratio and
// the largest err/scale, the figures quoted in the docs.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bessel/methods.h"
#include "fp/fenv.h"
#include "reference.h"

namespace besself::detail {
namespace {

struct region {
  const char* name;
  std::uint32_t n_lo, n_hi;
  double x_lo, x_hi;  // log-uniform in [x_lo, x_hi], rounded to binary32
  int count;
  double fast_limit, slow_limit, last_limit;  // largest log2(err/scale) the bounds may reach
};

struct stats {
  int samples = 0;
  double ratio = 0;       // max |exact - v| / err
  double quality = -1e9;  // max log2(err / scale)
};

// |exact - (hi + lo)| in double.
double distance(const mpfr_t exact, double hi, double lo) {
  mpfr_t t;
  mpfr_init2(t, test::kRefPrec);
  mpfr_sub_d(t, exact, hi, MPFR_RNDN);
  mpfr_sub_d(t, t, lo, MPFR_RNDN);
  double d = std::fabs(mpfr_get_d(t, MPFR_RNDN));
  mpfr_clear(t);
  return d;
}

// Sign of |v| - 2^e.
int cmp_abs_pow2(const mpfr_t v, long e) {
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(v));
  mpfr_abs(t, v, MPFR_RNDN);
  int c = mpfr_cmp_ui_2exp(t, 1, e);
  mpfr_clear(t);
  return c;
}

class SmallOrderAccuracy : public ::testing::TestWithParam<region> {};

// own: the part of err that the bound's quality is measured on (err less
// what the rounding of the last method's triple-double to a double-double
// adds, 2^-52 of its low word, which no output of the slow paths avoids).
void check(const char* what, const mpfr_t exact, double scale, double hi, double lo, double err, double limit,
           stats& s, std::uint32_t n, float x, double own = -1) {
  double ex = mpfr_get_d(exact, MPFR_RNDN);
  if (err == 0) {
    // The contract's tiny (|exact| < 2^-152) or huge (> 2^130) answers.
    double v = hi + lo;
    bool same_sign = (v > 0) == (mpfr_sgn(exact) > 0);
    bool tiny = cmp_abs_pow2(exact, -152) < 0 && std::fabs(v) <= 0x1p-152 && v != 0 && same_sign;
    bool huge = cmp_abs_pow2(exact, 130) > 0 && std::fabs(v) > 0x1p130 && same_sign;
    EXPECT_TRUE(tiny || huge) << what << " n=" << n << " x=" << std::hexfloat << x << " v=" << v << " exact=" << ex;
    return;
  }
  double d = distance(exact, hi, lo);
  double r = d / err;
  s.ratio = std::max(s.ratio, r);
  EXPECT_LE(r, 1.0) << what << " n=" << n << " x=" << std::hexfloat << x << " err=" << err << " d=" << d;
  if (std::isfinite(scale) && scale > 0) {
    double q = std::log2((own < 0 ? err : own) / scale);
    s.quality = std::max(s.quality, q);
    EXPECT_LE(q, limit) << what << " n=" << n << " x=" << std::hexfloat << x << " err/scale too large";
  }
}

TEST_P(SmallOrderAccuracy, ErrorBoundsHoldAndAreTight) {
  const region& rg = GetParam();
  std::mt19937_64 rng(0x5eed0000 + rg.n_lo * 7919 + static_cast<std::uint64_t>(rg.x_lo * 1000));
  std::uniform_int_distribution<std::uint32_t> nd(rg.n_lo, rg.n_hi);
  std::uniform_real_distribution<double> ld(std::log2(rg.x_lo), std::log2(rg.x_hi));
  stats jf, js, yf, ys, jl, yl;
  mpfr_t ej, ey;
  mpfr_init2(ej, test::kRefPrec);
  mpfr_init2(ey, test::kRefPrec);
  for (int i = 0; i < rg.count; ++i) {
    std::uint32_t n = nd(rng);
    float xf = static_cast<float>(std::exp2(ld(rng)));
    if (!(xf > 0) || !std::isfinite(xf)) continue;
    double x = xf;
    test::reference('j', n, x, ej);
    test::reference('y', n, x, ey);
    double J = mpfr_get_d(ej, MPFR_RNDN), Y = mpfr_get_d(ey, MPFR_RNDN);
    double M = std::hypot(J, Y);
    double scale_j = n > x ? std::fabs(J) : M;
    bounded<double> a, b;
    bounded<dd> c, d, e, f;
    {
      fp_env_guard env;  // the methods run in round-to-nearest
      j_small<double>(n, x, a);
      y_small<double>(n, x, b);
      j_small<dd>(n, x, c);
      y_small<dd>(n, x, d);
      EXPECT_TRUE(j_small_last(n, x, e));
      EXPECT_TRUE(y_small_last(n, x, f));
    }
    check("J fast", ej, scale_j, a.v, 0, a.err, rg.fast_limit, jf, n, xf);
    check("Y fast", ey, M, b.v, 0, b.err, rg.fast_limit, yf, n, xf);
    check("J slow", ej, scale_j, c.v.hi, c.v.lo, c.err, rg.slow_limit, js, n, xf);
    check("Y slow", ey, M, d.v.hi, d.v.lo, d.err, rg.slow_limit, ys, n, xf);
    auto own = [](const bounded<dd>& r) { return std::fmax(r.err - std::fabs(r.v.lo) * 0x1p-52, 0x1p-1000); };
    check("J last", ej, scale_j, e.v.hi, e.v.lo, e.err, rg.last_limit, jl, n, xf, own(e));
    check("Y last", ey, M, f.v.hi, f.v.lo, f.err, rg.last_limit, yl, n, xf, own(f));
    ++jf.samples;
  }
  mpfr_clear(ej);
  mpfr_clear(ey);
  std::printf("%-22s %5d samples | max obs/err: Jf %.3g Yf %.3g Js %.3g Ys %.3g Jl %.3g Yl %.3g | "
              "max log2(err/scale): Jf %.1f Yf %.1f Js %.1f Ys %.1f Jl %.1f Yl %.1f\n",
              rg.name, jf.samples, jf.ratio, yf.ratio, js.ratio, ys.ratio, jl.ratio, yl.ratio, jf.quality, yf.quality,
              js.quality, ys.quality, jl.quality, yl.quality);
}

const region kRegions[] = {
    {"tiny_x", 0, 12, 0x1p-149, 0x1p-20, 300, -39, -90, -126.5},
    {"series", 0, 2, 0x1p-20, 1.0, 300, -40, -91, -126},
    {"small_x_orders", 3, 60, 0x1p-20, 1.0, 300, -40, -91, -126},
    {"miller_small", 0, 50, 1.0, 17.8, 400, -33, -84, -120},
    // The fast series of orders 3-63 (x^2/4 <= 4(n + 1), x <= 0.9 n) and
    // Miller above it.
    {"series_orders", 3, 63, 0x1p-8, 32.0, 400, -33, -82, -118},
    // Y's fast series past x^2 = n - 1, up to x = 0.42 n for orders 11-49
    // (all terms of F, G summed where its closed bound is too wide), and
    // the recurrences beyond.
    {"y_series_wide", 11, 49, 1.5, 20.6, 400, -35, -84, -120},
    {"miller_to_hankel", 0, 50, 17.8, 35.0, 300, -35, -82, -118},
    {"hankel_forward", 0, 50, 35.0, 3000.0, 300, -35, -86, -117},
    {"large_x", 0, 30, 3000.0, 0x1p127, 200, -48, -97, -128},
    {"order_above_x", 20, 200, 1.0, 200.0, 300, -32, -82, -117},
    {"turning_point", 100, 1000, 80.0, 1300.0, 150, -32, -78, -116},
    {"large_order_far", 300, 1000, 1000.0, 4e5, 60, -31, -82, -121},
    {"huge_y", 5, 1000, 0x1p-30, 100.0, 200, -35, -86, -118},
};

INSTANTIATE_TEST_SUITE_P(Regions, SmallOrderAccuracy, ::testing::ValuesIn(kRegions),
                         [](const ::testing::TestParamInfo<region>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace besself::detail
