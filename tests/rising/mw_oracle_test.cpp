// SPDX-License-Identifier: MIT
// The multi-word numbers and balls (fp/mw.h) against MPFR: every operation
// within its stated 2^(r.e + 1 - 32 n) of the exact result, every ball
// containing the exact value, and the conversion to double-double next to a
// binary64 number (the case the rounding test depends on).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>

#include "fp/mw.h"
#include "mpfr_number.h"
#include "mw_mpfr.h"
#include "splitmix64.h"

namespace besself::detail {
namespace {

constexpr mpfr_prec_t kExact = 32 * 2 * kMwMaxLimbs + 64;
using num = testing::mpfr_number;

// A random normalised number: n limbs, exponent in [-e_range, e_range],
// some runs of zero or all-one limbs (carries and cancellations).
mw random_mw(splitmix64& g, int n, int e_range) {
  mw a;
  a.n = n;
  a.zero = false;
  a.neg = g.next() & 1;
  a.e = static_cast<int>(g.below(2 * e_range + 1)) - e_range;
  const unsigned kind = g.below(4);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t r = static_cast<std::uint32_t>(g.next());
    a.d[i] = kind == 1 && i > 0 ? 0u : kind == 2 && i > 0 ? 0xFFFFFFFFu : r;
  }
  a.d[0] |= 0x80000000u;
  return a;
}

// |got - exact| < 2^(got.e + 1 - 32 n), and exact 0 only when got is.
void expect_within(const mw& got, const mpfr_t exact, const char* what) {
  num g(kExact), d(kExact);
  to_mpfr(got, g);
  mpfr_sub(d, g, exact, MPFR_RNDN);
  if (got.zero) {
    EXPECT_TRUE(mpfr_zero_p(exact)) << what;
    return;
  }
  ASSERT_TRUE(got.d[0] & 0x80000000u) << what << ": not normalised";
  mpfr_abs(d, d, MPFR_RNDN);
  if (!mpfr_zero_p(d)) {
    EXPECT_LE(mpfr_get_exp(d), got.e + 1 - 32 * got.n) << what;
  }
}

TEST(MultiWord, OperationsWithinTheirBound) {
  splitmix64 g{0x5eed};
  for (int n : {2, 3, 7, 40, kMwMaxLimbs}) {
    for (int iter = 0; iter < 300; ++iter) {
      const int range = iter % 3 == 0 ? 3 : 200;
      mw a = random_mw(g, n, range), b = random_mw(g, n, range);
      if (iter % 5 == 0) {  // b next to -a: deep cancellation
        b = a;
        b.neg = !a.neg;
        b.d[n - 1] ^= 1u + static_cast<std::uint32_t>(g.below(1000));
      }
      num x(kExact), y(kExact), r(kExact);
      to_mpfr(a, x);
      to_mpfr(b, y);
      mpfr_add(r, x, y, MPFR_RNDN);
      expect_within(mw_add(a, b), r, "add");
      mpfr_sub(r, x, y, MPFR_RNDN);
      expect_within(mw_sub(a, b), r, "sub");
      mpfr_mul(r, x, y, MPFR_RNDN);
      expect_within(mw_mul(a, b), r, "mul");
      const std::uint32_t k = iter % 2 ? static_cast<std::uint32_t>(g.next()) | 1u : 1u + g.below(100);
      mpfr_mul_ui(r, x, k, MPFR_RNDN);
      expect_within(mw_mul_u32(a, k), r, "mul_u32");
      // Quotients are not exact in MPFR: at kExact bits they are within
      // 2^-(kExact - 1) of the exact one, far below the bound checked.
      const std::uint32_t k16 = iter % 2 ? 65535u - g.below(100) : 1u + g.below(100);
      mpfr_div_ui(r, x, k16, MPFR_RNDN);
      expect_within(mw_div_u32(a, k16), r, "div_u32");
    }
  }
}

TEST(MultiWord, ExactCases) {
  // A double converts exactly; x - x is an exact zero; a 2^k is exact.
  const mw a = mw_from(3, -0x1.23456789abcdfp-700);
  num x(kExact);
  to_mpfr(a, x);
  EXPECT_EQ(mpfr_get_d(x, MPFR_RNDN), -0x1.23456789abcdfp-700);
  EXPECT_TRUE(mw_sub(a, a).zero);
  const mw b = mw_scale(mw_from(2, 3.0), -5);
  to_mpfr(b, x);
  EXPECT_EQ(mpfr_get_d(x, MPFR_RNDN), 3.0 / 32.0);
  // Adding a number far below the last limb leaves the larger one, or one
  // unit less for a difference (truncation towards zero).
  const mw one = mw_from(4, 1.0), tiny = mw_from(4, 0x1p-900);
  num r(kExact);
  mpfr_set_d(r, 1.0, MPFR_RNDN);
  mpfr_sub_d(r, r, 0x1p-900, MPFR_RNDN);
  expect_within(mw_sub(one, tiny), r, "1 - 2^-900");
}

// Next to a binary64 number h, v = h + d with |d| far below ulp(h): the
// conversion must give hi = h and lo = d within its bound, so that the
// rounding test sees the sign of d.
TEST(MultiWord, ToDoubleDoubleNextToABoundary) {
  splitmix64 g{77};
  for (int iter = 0; iter < 400; ++iter) {
    const double h = std::ldexp(1.0 + g.unit(), static_cast<int>(g.below(300)) - 150) * (iter & 1 ? -1.0 : 1.0);
    const double d = std::ldexp(1.0 + g.unit(), -60 - static_cast<int>(g.below(500))) * (iter & 2 ? -1.0 : 1.0);
    const int n = 2 + static_cast<int>(g.below(30));
    const mw v = mw_add(mw_from(n, h), mw_from(n, d));
    double err = 0.0;
    const dd r = mw_to_dd(v, err);
    num exact(kExact), got(kExact), diff(kExact);
    to_mpfr(v, exact);
    got.set(r.hi, r.lo);
    if (std::ldexp(1.0, std::ilogb(h) - 53) * 0.5 > std::fabs(d)) {
      EXPECT_EQ(r.hi, h) << iter;
    }
    mpfr_sub(diff, got, exact, MPFR_RNDN);
    mpfr_abs(diff, diff, MPFR_RNDN);
    EXPECT_LE(mpfr_cmp_d(diff, err), 0) << iter;
    EXPECT_LE(err, std::fabs(r.lo) * 0x1p-51) << iter;
  }
}

// Balls: the exact result of the operations on any points of the operand
// balls (here their ends) lies in the result's ball.
TEST(MultiWord, BallsContainTheExactResult) {
  splitmix64 g{91};
  for (int iter = 0; iter < 200; ++iter) {
    const int n = 2 + static_cast<int>(g.below(12));
    ball a{random_mw(g, n, 20), {0.75, 0}}, b{random_mw(g, n, 20), {0.6, 0}};
    a.r.e = a.v.e - 10 - static_cast<int>(g.below(200));
    b.r.e = b.v.e - 10 - static_cast<int>(g.below(200));
    for (int ends = 0; ends < 4; ++ends) {
      num x(kExact), y(kExact), rad(64), r(kExact), c(kExact);
      to_mpfr(a.v, x);
      to_mpfr(b.v, y);
      mpfr_set_d(rad, std::ldexp(a.r.m, a.r.e), MPFR_RNDN);
      (ends & 1 ? mpfr_add : mpfr_sub)(x, x, rad, MPFR_RNDN);
      mpfr_set_d(rad, std::ldexp(b.r.m, b.r.e), MPFR_RNDN);
      (ends & 2 ? mpfr_add : mpfr_sub)(y, y, rad, MPFR_RNDN);
      auto check = [&](const ball& z, const char* what) {
        to_mpfr(z.v, c);
        mpfr_sub(c, c, r, MPFR_RNDN);
        mpfr_abs(c, c, MPFR_RNDN);
        mpfr_set_d(rad, std::ldexp(z.r.m, z.r.e), MPFR_RNDN);
        EXPECT_LE(mpfr_cmp(c, rad), 0) << what << " " << iter;
      };
      mpfr_add(r, x, y, MPFR_RNDN);
      check(ball_add(a, b), "add");
      mpfr_sub(r, x, y, MPFR_RNDN);
      check(ball_sub(a, b), "sub");
      mpfr_mul(r, x, y, MPFR_RNDN);
      check(ball_mul(a, b), "mul");
      mpfr_ui_div(r, 1, y, MPFR_RNDN);
      const ball inv = ball_inv(b);
      check(inv, "inv");
      EXPECT_LE(inv.r.e, inv.v.e - 8);  // as wide as b's relative radius, no wider
      mpfr_mul_ui(r, x, 123457u, MPFR_RNDN);
      check(ball_mul_u32(a, 123457u), "mul_u32");
      mpfr_div_ui(r, x, 65521u, MPFR_RNDN);
      check(ball_div_u32(a, 65521u), "div_u32");
    }
  }
}

}  // namespace
}  // namespace besself::detail
