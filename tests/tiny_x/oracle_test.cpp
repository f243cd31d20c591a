// SPDX-License-Identifier: MIT
// The tiny-x series against MPFR, in each of the four rounding modes (their
// bounds claim to hold in every mode): observed error / claimed bound < 1 on
// random binary32 x over [2^-149, 2^-10] and every order up to
// kTinyMaxOrder, at the ends of the range, and where the methods return the
// contract's tiny (J) or huge (Y) value, that the exact value is beyond it.
// Prints the worst ratio and how often y_tiny answers.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "mpfr_error.h"
#include "bessel/tiny_x.h"

namespace besself::detail {
namespace {

// The ends of the range, both sides of the switches between the power and
// the logarithmic forms of Y_1 (2^-33) and Y_2 (2^-15), and the subnormals.
constexpr float kFixed[] = {0x1p-10f, 0x1.fffffep-11f, 0x1p-33f, 0x1.fffffep-34f, 0x1p-15f,
                            0x1.fffffep-16f, 0x1p-126f, 0x1p-149f, 0x1.fffffep-127f};
constexpr std::size_t kFixedCount = sizeof kFixed / sizeof kFixed[0];

std::vector<float> arguments(int count) {
  std::vector<float> xs(kFixed, kFixed + kFixedCount);
  std::mt19937_64 g(1225);
  std::uniform_int_distribution<std::uint32_t> bits(1u, std::bit_cast<std::uint32_t>(0x1p-10f));
  for (int i = 0; i < count; ++i) xs.push_back(std::bit_cast<float>(bits(g)));
  // As many again with exponents uniform in [-40, -11], where the
  // logarithmic forms of Y_0 and Y_1 work hardest.
  std::uniform_int_distribution<std::uint32_t> high(std::bit_cast<std::uint32_t>(0x1p-40f),
                                                    std::bit_cast<std::uint32_t>(0x1p-10f));
  for (int i = 0; i < count; ++i) xs.push_back(std::bit_cast<float>(high(g)));
  return xs;
}

// MPFR's exponent range at its widest, so that J_64(2^-149) is representable.
struct wide_exponents {
  wide_exponents() {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
};

TEST(TinyX, WithinBoundInEveryMode) {
  wide_exponents wide;
  const std::vector<float> xs = arguments(400);
  std::mt19937_64 g(3);
  double worst = 0.0;
  long y_answers = 0, y_calls = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double x = xs[i];
    std::vector<std::uint32_t> orders;
    if (i < kFixedCount) {
      for (std::uint32_t n = 0; n <= kTinyMaxOrder; ++n) orders.push_back(n);
    } else {
      orders = {static_cast<std::uint32_t>(g() % 6), static_cast<std::uint32_t>(g() % (kTinyMaxOrder + 1))};
    }
    testing::against_mpfr(orders, x, [&](std::uint32_t n, const mpfr_t j, const mpfr_t y, int mode) {
        bounded<double> aj, ay;
        bool okj, oky;
        {
          const rounding_guard in_mode(mode);
          okj = j_tiny(n, x, aj);
          oky = y_tiny(n, x, ay);
        }
        ASSERT_TRUE(okj) << n << " " << std::hexfloat << x;
        if (aj.err == 0.0) {
          EXPECT_EQ(aj.v, 0x1p-152);
          EXPECT_LT(mpfr_cmp_d(j, 0x1p-152), 0) << n << " " << std::hexfloat << x;
        } else {
          const double q = testing::error_ratio(aj.v, j, aj.err);
          EXPECT_LT(q, 1.0) << "J " << n << " " << std::hexfloat << x << " mode " << mode;
          worst = std::fmax(worst, q);
          EXPECT_LT(aj.err, 0x1p-44 * aj.v);
        }
        ++y_calls;
        if (!oky) return;
        ++y_answers;
        if (ay.err == 0.0) {
          EXPECT_EQ(ay.v, -0x1p131);
          EXPECT_LT(mpfr_cmp_d(y, -0x1p130), 0) << n << " " << std::hexfloat << x;
        } else {
          const double q = testing::error_ratio(ay.v, y, ay.err);
          EXPECT_LT(q, 1.0) << "Y " << n << " " << std::hexfloat << x << " mode " << mode;
          worst = std::fmax(worst, q);
          EXPECT_LT(ay.err, -0x1p-44 * ay.v);
        }
    });
  }
  std::printf("tiny_x: worst error / bound %.3g; y_tiny answered %ld of %ld\n", worst, y_answers, y_calls);
}

// Both answer on the whole range (y_tiny also for order 2 where the
// logarithmic term matters) and decline outside it.
TEST(TinyX, Declines) {
  bounded<double> a;
  EXPECT_TRUE(y_tiny(0, 0x1p-20, a));
  EXPECT_TRUE(y_tiny(1, 0x1p-20, a));
  EXPECT_TRUE(y_tiny(1, 0x1p-40, a));
  EXPECT_TRUE(y_tiny(2, 0x1p-11, a));
  EXPECT_TRUE(y_tiny(3, 0x1p-10, a));
  EXPECT_FALSE(y_tiny(2, 0x1.000002p-10, a));
  EXPECT_FALSE(j_tiny(0, 0x1.000002p-10, a));
  EXPECT_FALSE(j_tiny(kTinyMaxOrder + 1, 0x1p-20, a));
}

}  // namespace
}  // namespace besself::detail
