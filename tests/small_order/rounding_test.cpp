// SPDX-License-Identifier: MIT
// End to end for small orders: __ieee754_jnf and __ieee754_ynf return the
// correctly rounded binary32 value in all four rounding modes, against the
// MPFR reference rounded once to binary32 by the oracle's rounding
// (precision 24, binary32 exponent range, mpfr_subnormalize).  Inputs: random (n, x) over the small-order
// regions (orders up to 1000, whose slow path is the recurrences), and the binary32 values next to the first 50 zeros of J_0, J_1,
// Y_0, Y_1 and J_5, where the result is small against its ingredients.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "besself_internal.h"
#include "fenv_guard.h"
#include "oracle.h"
#include "reference.h"

namespace {

int misrounded = 0;

void expect_correct(char fn, int n, float x) {
  mpfr_t ref;
  mpfr_init2(ref, besself::test::kRefPrec);
  // J_-n = (-1)^n J_n, Y_-n = (-1)^n Y_n (DLMF 10.4.1).
  const std::uint32_t nu = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  besself::test::reference(fn, nu, x, ref);
  if (n < 0 && (nu & 1)) mpfr_neg(ref, ref, MPFR_RNDN);
  for (int mode : kRoundingModes) {
    const float want = besself::oracle::round_to_binary32(ref, 0, mode);
    float got;
    {
      const rounding_guard g(mode);
      got = fn == 'j' ? __ieee754_jnf(n, x) : __ieee754_ynf(n, x);
    }
    if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(want)) ++misrounded;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
        << fn << "n(" << n << ", " << std::hexfloat << x << ") mode " << mode << ": got " << got << " want " << want;
  }
  mpfr_clear(ref);
}

TEST(SmallOrderRounding, RandomInputs) {
  struct band {
    int n_lo, n_hi;
    double lx_lo, lx_hi;  // log2 x
    int count;
  };
  const band bands[] = {
      {0, 2, -149, -20, 150},  // tiny x, subnormal x included
      {0, 49, -20, 0, 200},    // series and Miller at small x
      {0, 49, 0, 5.2, 600},    // Miller
      {0, 49, 5.2, 12, 300},   // Hankel plus forward recurrences, Miller above x
      {0, 49, 12, 127, 150},   // Hankel
      {50, 1000, 5.6, 11, 200},  // large orders: asymptotic fast paths, recurrences behind them
  };
  std::mt19937_64 rng(7);
  for (const band& b : bands) {
    std::uniform_int_distribution<int> nd(b.n_lo, b.n_hi);
    std::uniform_real_distribution<double> ld(b.lx_lo, b.lx_hi);
    for (int i = 0; i < b.count; ++i) {
      int n = nd(rng);
      float x = static_cast<float>(std::exp2(ld(rng)));
      if (rng() & 1) n = -n;
      expect_correct('j', n, x);
      expect_correct('y', n, x);
    }
  }
  std::printf("random small-order inputs: %d misrounded\n", misrounded);
}

// The fast J series' lower edges: from 2^-10 (the tiny path's end) for
// orders up to 20, from 2^-8 beyond (where Siegel's bound answers below),
// seven binary32 values around each.
TEST(SmallOrderRounding, SeriesLowerEdges) {
  for (int n : {3, 11, 13, 20, 21}) {
    for (float edge : {0x1p-10f, 0x1p-8f}) {
      float x = edge;
      for (int k = 0; k < 3; ++k) x = std::nextafter(x, 0.0f);
      for (int k = 0; k < 7; ++k, x = std::nextafter(x, 1.0f)) {
        expect_correct('j', n, x);
        expect_correct('j', -n, x);
      }
    }
  }
}

// f_n(x) at 128 bits by the reference, for the root search.
double ref_value(char fn, int n, const mpfr_t x, mpfr_t out) {
  besself::test::reference(fn, static_cast<std::uint32_t>(n), mpfr_get_d(x, MPFR_RNDN), out);
  return mpfr_get_d(out, MPFR_RNDN);
}

TEST(SmallOrderRounding, NextToZeros) {
  struct fam {
    char fn;
    int n;
  };
  const fam fams[] = {{'j', 0}, {'j', 1}, {'y', 0}, {'y', 1}, {'j', 5}};
  int before = misrounded;
  for (const fam& f : fams) {
    // McMahon's leading terms (DLMF 10.21.19) bracket each zero within
    // 0.2; bisection on binary32 values then finds the sign change, and the
    // four binary32 values around it are tested.
    const double mu = 4.0 * f.n * f.n;
    for (int m = 1; m <= 50; ++m) {
      double a = (m + f.n / 2.0 - (f.fn == 'j' ? 0.25 : 0.75)) * M_PI;
      double z = a - (mu - 1) / (8 * a);
      mpfr_t r, xm;
      mpfr_init2(r, besself::test::kRefPrec);
      mpfr_init2(xm, 53);
      // Zeros are about pi apart: scan [z - 1, z + 1] in steps of 0.05 for
      // the sign change (McMahon's error is below 0.25 for these).
      float lo = static_cast<float>(z - 1.0), hi = lo;
      mpfr_set_d(xm, lo, MPFR_RNDN);
      ref_value(f.fn, f.n, xm, r);
      const int slo = mpfr_sgn(r);
      int shi = slo;
      for (int s = 1; s <= 40 && shi == slo; ++s) {
        lo = hi;
        hi = static_cast<float>(z - 1.0 + 0.05 * s);
        mpfr_set_d(xm, hi, MPFR_RNDN);
        ref_value(f.fn, f.n, xm, r);
        shi = mpfr_sgn(r);
      }
      ASSERT_NE(slo, shi) << f.fn << f.n << " zero " << m;
      while (std::nextafter(lo, hi) != hi) {
        float mid = static_cast<float>(0.5 * (static_cast<double>(lo) + hi));
        if (mid == lo || mid == hi) break;
        mpfr_set_d(xm, mid, MPFR_RNDN);
        ref_value(f.fn, f.n, xm, r);
        if (mpfr_sgn(r) == slo) lo = mid; else hi = mid;
      }
      mpfr_clear(r);
      mpfr_clear(xm);
      float xs[] = {std::nextafter(lo, 0.0f), lo, hi, std::nextafter(hi, 1e30f)};
      for (float x : xs) expect_correct(f.fn, f.n, x);
    }
  }
  std::printf("next to zeros: %d misrounded\n", misrounded - before);
}

}  // namespace
