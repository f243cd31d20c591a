// SPDX-License-Identifier: MIT
// The binary32 reduction by pi/2 and Hankel's expansion for x >= 2^24
// against MPFR, in each of the four rounding modes (both claim bounds that
// hold in every mode): observed error / claimed bound < 1 on random x over
// [2^24, 2^128) and orders up to kHugeMaxOrder, at the binades' ends, and at
// the binary32 values closest to a multiple of pi/2.  Each test prints its
// worst ratio.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "mpfr_error.h"
#include "bessel/huge_x.h"
#include "elementary/reduce_binary32.h"

namespace besself::detail {
namespace {

// Random binary32 values log-uniform in [2^24, 2^128), the ends of the
// binades next to the range's ends, and the values closest to multiples of
// pi/2 (tools/elementary/pio2_worst_cases.cpp; the first is the closest of
// all binary32 values).
std::vector<float> arguments(int count) {
  std::vector<float> xs = {0x1p24f, 0x1.000002p24f, 0x1.fffffep24f, 0x1p25f, 0x1.fffffep127f, 0x1.921fb6p+53f,
                           0x1.921fb8p+53f, 0x1.f37c8ap+95f};
  std::mt19937_64 g(20261225);
  std::uniform_int_distribution<std::uint32_t> bits(0x4b800000u, 0x7f7fffffu);
  for (int i = 0; i < count; ++i) xs.push_back(std::bit_cast<float>(bits(g)));
  return xs;
}

TEST(ReduceBinary32, WithinBoundInEveryMode) {
  const std::vector<float> xs = arguments(20000);
  double worst = 0.0;
  testing::mp pio2, k_pio2, exact;
  mpfr_const_pi(pio2.v, MPFR_RNDN);
  mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
  for (int mode : testing::kModes) {
    for (float xf : xs) {
      const double x = xf;
      std::fesetround(mode);
      double r = 0.0;
      const int k = reduce_pio2_binary32(x, r);
      std::fesetround(FE_TONEAREST);
      ASSERT_GE(k, 0) << std::hexfloat << xf;
      // exact = x - K pi/2 with K the nearest integer to x 2/pi; K mod 4 = k.
      mpfr_set_d(exact.v, x, MPFR_RNDN);
      mpfr_div(exact.v, exact.v, pio2.v, MPFR_RNDN);
      mpfr_rint(k_pio2.v, exact.v, MPFR_RNDN);
      testing::mp four;
      mpfr_set(four.v, k_pio2.v, MPFR_RNDN);
      mpfr_fmod_ui(four.v, four.v, 4, MPFR_RNDN);
      long kk = mpfr_get_si(four.v, MPFR_RNDN);
      if (kk < 0) kk += 4;
      EXPECT_EQ(k, kk) << std::hexfloat << xf;
      mpfr_mul(k_pio2.v, k_pio2.v, pio2.v, MPFR_RNDN);
      mpfr_set_d(exact.v, x, MPFR_RNDN);
      mpfr_sub(exact.v, exact.v, k_pio2.v, MPFR_RNDN);
      const double q = testing::error_ratio(r, exact.v, kReduceBinary32Err * std::fabs(mpfr_get_d(exact.v, MPFR_RNDN)));
      EXPECT_LT(q, 1.0) << std::hexfloat << xf << " mode " << mode;
      if (q > worst) worst = q;
    }
  }
  std::printf("reduce_pio2_binary32: worst error / bound %.3g\n", worst);
}

TEST(HankelHuge, WithinBoundInEveryMode) {
  const std::vector<float> xs = arguments(600);
  std::mt19937_64 g(7);
  double worst = 0.0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double x = xs[i];
    // Every order for the listed values, a random one for the others.
    std::vector<std::uint32_t> orders;
    if (i < 8) {
      for (std::uint32_t nu = 0; nu <= kHugeMaxOrder; nu += (nu < 12 ? 1 : 13)) orders.push_back(nu);
      orders.push_back(kHugeMaxOrder);
    } else {
      orders.push_back(static_cast<std::uint32_t>(g() % (kHugeMaxOrder + 1)));
    }
    testing::against_mpfr(orders, x, [&](std::uint32_t nu, const mpfr_t j, const mpfr_t y, int mode) {
        bounded<double> aj, ay;
        bool okj, oky;
        {
          const rounding_guard in_mode(mode);
          okj = hankel_huge(nu, x, false, aj);
          oky = hankel_huge(nu, x, true, ay);
        }
        ASSERT_TRUE(okj && oky) << nu << " " << std::hexfloat << x;
        const double qj = testing::error_ratio(aj.v, j, aj.err), qy = testing::error_ratio(ay.v, y, ay.err);
        EXPECT_LT(qj, 1.0) << "J " << nu << " " << std::hexfloat << x << " mode " << mode;
        EXPECT_LT(qy, 1.0) << "Y " << nu << " " << std::hexfloat << x << " mode " << mode;
        worst = std::fmax(worst, std::fmax(qj, qy));
        // The bound is about 2^-48 of the envelope (pi x)^(-1/2).
        EXPECT_LT(aj.err, 0x1p-46 / std::sqrt(M_PI * x));
    });
  }
  std::printf("hankel_huge: worst error / bound %.3g\n", worst);
}

TEST(HankelHuge, DeclinesOutsideItsDomain) {
  bounded<double> a;
  EXPECT_FALSE(hankel_huge(kHugeMaxOrder + 1, 0x1p30, false, a));
  EXPECT_FALSE(hankel_huge(0, 0x1.fffffep23, false, a));
  EXPECT_FALSE(hankel_huge(3, 0x1p128, true, a));
}

}  // namespace
}  // namespace besself::detail
