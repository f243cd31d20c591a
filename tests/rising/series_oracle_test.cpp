// SPDX-License-Identifier: MIT
// The rising-precision series (bessel/rising.cpp) against MPFR: at every
// precision the exact value lies within the returned bound, and the bound
// shrinks with the precision (about 2^(-64 words) of the value's scale).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>

#include "bessel/rising.h"
#include "mpfr_number.h"
#include "mw_mpfr.h"

namespace besself::detail {
namespace {

using num = testing::mpfr_number;

struct series_case {
  bool is_y;
  std::uint32_t nu;
  float x;
};

// Orders 0, 1, 2 and up to 1000; x from 2^-40 to the series' end, then
// Hankel's expansion up to the binary32 range's end; next to
// zeros (J_0's first zero 2.404825..., Y_1's 2.197141..., J_1000's near
// 1034 is beyond the domain, J_200's first near 225.6) and on both sides of
// the turning point.
constexpr series_case kCases[] = {
    {false, 0, 0x1.33d152p+1f}, {false, 0, 0x1p-40f},      {false, 1, 0x1.7p+3f},   {false, 2, 0x1p-20f},
    {false, 7, 0x1.8p+2f},      {false, 50, 0x1.9p+5f},    {false, 200, 0x1.c3p+7f}, {false, 1000, 0x1.f4p+9f},
    {false, 1000, 0x1p+10f},    {false, 3, 0x1.fep+9f},    {false, 0, 0x1p+10f},     {true, 0, 0x1.c982ecp-1f},
    {true, 1, 0x1.193bedp+1f},  {true, 0, 0x1p-40f},       {true, 1, 0x1p-30f},      {true, 5, 0x1.2p+2f},
    {true, 30, 0x1.1p+5f},      {true, 200, 0x1.6p+7f},    {true, 1000, 0x1.f4p+9f}, {true, 2, 0x1.fep+9f},
    {true, 0, 0x1p+10f},        {true, 999, 0x1.2p+8f},
    // Hankel's expansion beyond x = 1024: next to the turning point of
    // order 1000, far out, and at the top of the binary32 range.
    {false, 1000, 0x1.0004p+10f}, {true, 1000, 0x1.0004p+10f}, {false, 0, 0x1.8p+20f}, {true, 1, 0x1.2a05f2p+33f},
    {false, 7, 0x1.fffffep+127f}, {true, 500, 0x1.3p+11f},     {false, 2, 0x1.921fb6p+64f},
    // Orders beyond 1000, Hankel's expansion only: 4 nu^2 - (2k-1)^2 past
    // one limb (nu > 32767), 2 nu + 1 past 32 bits (nu = 2^31 - 1 is the
    // largest a uint32 caller passes but 2^31), near the domain's edge
    // nu^2/x ~ 1000 and far out.
    {false, 2000, 0x1p+12f},      {true, 40000, 0x1.3p+30f},   {false, 65535, 0x1p+40f},  {true, 100000, 0x1.8p+33f},
    {false, 2147483647u, 0x1p+62f}, {true, 2147483647u, 0x1.fffffep+127f},
};

const char* name(const series_case& c) { return c.is_y ? "Y" : "J"; }

// The ball at 4, 8 and 16 words: the exact value within its radius, and the
// radius below 2^(-64 words) of the value's scale (|value|, or the
// envelope's order x^-1/2 next to a zero).  The double-double result: the
// exact value within its bound.
TEST(RisingSeries, EnclosesTheExactValueAndShrinks) {
  for (const series_case& c : kCases) {
    double last_radius = HUGE_VAL;
    for (int words : {4, 8, 16}) {
      ball b;
      ASSERT_TRUE(rising_bessel_ball(c.is_y, c.nu, c.x, words, b)) << c.nu << " " << c.x;
      // The oracle to far below the radius (radii reach 2^-1800 next to
      // scales of 2^1400).
      const double log_radius = std::log2(b.r.m) + b.r.e;
      const mpfr_prec_t prec = static_cast<mpfr_prec_t>(b.v.e - log_radius) + 128;
      num x(prec, c.x), exact(prec), mid(32 * kMwMaxLimbs + 64), d(32 * kMwMaxLimbs + 64), rad(64);
      (c.is_y ? mpfr_yn : mpfr_jn)(exact, c.nu, x, MPFR_RNDN);
      to_mpfr(b.v, mid);
      mpfr_sub(d, mid, exact, MPFR_RNDN);
      mpfr_abs(d, d, MPFR_RNDN);
      mpfr_set_d(rad, b.r.m, MPFR_RNDN);
      mpfr_mul_2si(rad, rad, b.r.e, MPFR_RNDN);
      EXPECT_LE(mpfr_cmp(d, rad), 0) << name(c) << c.nu << "(" << c.x << ") words " << words;
      const long scale = std::max<long>(mpfr_get_exp(exact), -std::ilogb(static_cast<double>(c.x)) / 2 - 1);
      EXPECT_LE(log_radius, scale - 64.0 * words) << name(c) << c.nu << "(" << c.x << ") words " << words;
      EXPECT_LT(log_radius, last_radius - 100.0);
      last_radius = log_radius;
      if (words == 16)
        std::printf("  %s_%u(%a): radius 2^%.1f, scale 2^%ld, observed below 2^%.0f\n", name(c), c.nu, c.x, log_radius,
                    scale, mpfr_zero_p(d) ? -HUGE_VAL : static_cast<double>(mpfr_get_exp(d)));
      bounded<dd> r;
      ASSERT_TRUE(rising_bessel(c.is_y, c.nu, c.x, words, r));
      if (r.err == 0.0) {  // a contract exit: far beyond binary32's range
        const double v = std::fabs(r.v.hi);
        EXPECT_TRUE(v == 0x1p-152 ? mpfr_cmpabs(exact, num(64, 0x1p-152)) < 0
                                  : v == 0x1p131 && mpfr_cmpabs(exact, num(64, 0x1p130)) > 0);
        EXPECT_EQ(r.v.hi < 0, mpfr_sgn(exact.v) < 0);
        continue;
      }
      num got(prec);
      got.set(r.v.hi, r.v.lo);
      mpfr_sub(d, got, exact, MPFR_RNDN);
      mpfr_abs(d, d, MPFR_RNDN);
      EXPECT_LE(mpfr_cmp_d(d, r.err), 0) << name(c) << c.nu << "(" << c.x << ") words " << words;
    }
  }
}

TEST(RisingSeries, DeclinesOutsideItsDomain) {
  bounded<dd> r;
  EXPECT_FALSE(rising_bessel(false, 1001, 10.0, 4, r));
  // Beyond order 1000 Hankel's expansion alone: x too close to the order
  // (its terms never get small enough), then nu^2/x past the limbs.
  EXPECT_FALSE(rising_bessel(true, 2000, 2050.0, 4, r));
  EXPECT_FALSE(rising_bessel(false, 100000, 0x1p+20, 4, r));
  EXPECT_TRUE(rising_bessel(false, 100000, 0x1p+23, 4, r));
  EXPECT_FALSE(rising_bessel(false, 2147483648u, 0x1p+48, 4, r));
  EXPECT_TRUE(rising_bessel(false, 2147483648u, 0x1p+56, 4, r));
  EXPECT_FALSE(rising_bessel(false, 3, 10.0, kRisingMaxWords * 2, r));
  EXPECT_TRUE(rising_bessel(false, 3, 10.0, kRisingMaxWords, r));
}

}  // namespace
}  // namespace besself::detail
