// SPDX-License-Identifier: MIT
// The binary32 reduction in turns (exactly) and Hankel's expansion for
// x >= 2^24 against MPFR, the latter in each of the four rounding modes (its
// bound holds in every mode): observed error / claimed bound < 1 on random x
// over [2^24, 2^128) and orders up to kHugeMaxOrder, at the binades' ends,
// and at the binary32 values closest to a multiple of pi/2.  Each test
// prints its worst ratio.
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

// The reduction's invariant: x/(2 pi) - c/8 = (index + (offset + d) 2^-64)/512
// (mod 1) with 0 <= d < 1 + 2^-31, checked exactly (400 bits) for the
// phase offsets of J and Y at every order up to kHugeMaxOrder.  Integer
// arithmetic, so one rounding mode suffices.
TEST(ReduceBinary32, TurnsAndRemainderExact) {
  const std::vector<float> xs = arguments(20000);
  std::mt19937_64 g(11);
  double worst_d = 0.0;
  testing::mp two_pi, phase, d;
  mpfr_const_pi(two_pi.v, MPFR_RNDN);
  mpfr_mul_2ui(two_pi.v, two_pi.v, 1, MPFR_RNDN);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double x = xs[i];
    std::vector<std::uint32_t> cs = {1, 3, static_cast<std::uint32_t>(2 * (g() % (kHugeMaxOrder + 1)) + 1 + 2 * (g() & 1))};
    if (i < 8) cs.insert(cs.end(), {0, 2, 4, 7, 2 * kHugeMaxOrder + 3});
    for (std::uint32_t c : cs) {
      const turn_phase p = reduce_turns_binary32(xs[i], c);
      ASSERT_LT(p.index, 512u);
      // d = (512 (x/(2 pi) - c/8) - index, reduced to [-256, 256)) 2^64 - offset.
      mpfr_set_d(phase.v, x, MPFR_RNDN);
      mpfr_div(phase.v, phase.v, two_pi.v, MPFR_RNDN);
      mpfr_sub_d(phase.v, phase.v, c / 8.0, MPFR_RNDN);
      mpfr_mul_2ui(phase.v, phase.v, 9, MPFR_RNDN);
      mpfr_sub_ui(phase.v, phase.v, p.index, MPFR_RNDN);
      mpfr_div_2ui(d.v, phase.v, 9, MPFR_RNDN);
      mpfr_rint(d.v, d.v, MPFR_RNDN);  // whole turns
      mpfr_mul_2ui(d.v, d.v, 9, MPFR_RNDN);
      mpfr_sub(phase.v, phase.v, d.v, MPFR_RNDN);
      mpfr_mul_2ui(phase.v, phase.v, 64, MPFR_RNDN);
      mpfr_set_sj(d.v, p.offset, MPFR_RNDN);
      mpfr_sub(d.v, phase.v, d.v, MPFR_RNDN);
      const double dd = mpfr_get_d(d.v, MPFR_RNDN);
      EXPECT_GE(dd, 0.0) << std::hexfloat << x << " c " << c;
      EXPECT_LT(dd, 1.0 + 0x1p-31) << std::hexfloat << x << " c " << c;
      worst_d = std::fmax(worst_d, dd);
    }
  }
  std::printf("reduce_turns_binary32: largest d %.6g (bound 1 + 2^-31)\n", worst_d);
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
        // The bound is about 2^-49 of the envelope (2/(pi x))^(1/2).
        EXPECT_LT(aj.err, 0x1p-48 * std::sqrt(2.0 / (M_PI * x)));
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
