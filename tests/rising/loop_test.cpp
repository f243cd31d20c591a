// SPDX-License-Identifier: MIT
// The rounding driver's loop of rising precision (fp/ziv.h, rising_round) on
// synthetic enclosures: a value just off a rounding boundary, whose
// enclosure at 2^(-53 words) of it straddles the boundary until the
// precision is high enough, decides there with the right result in every
// mode; a method that never decides stops at the guard's cap; one that does
// not apply ends the loop at once.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "fenv_guard.h"
#include "fp/ziv.h"

namespace besself::detail {
namespace {

struct synthetic {
  dd v;            // the exact value, a double-double
  int exponent;    // the enclosure's radius: 2^(exponent words) |v.hi|
  int* calls;
  int* largest;
  bool operator()(int words, bounded<dd>& out) const noexcept {
    ++*calls;
    *largest = words;
    out.v = v;
    out.err = std::ldexp(std::fabs(v.hi), exponent * words);
    return true;
  }
};

struct outcome {
  bool decided;
  float result;
  int calls, largest;
};

outcome run(dd v, int exponent, bool negative) {
  int calls = 0, largest = 0;
  fp_env_guard env;
  double point = 0.0;
  bounded<dd> best;
  bool have = false;
  const bool decided = rising_round(env, synthetic{v, exponent, &calls, &largest}, negative, point, best, have);
  env.restore();
  return {decided, static_cast<float>(point), calls, largest};
}

// The value lies 2^-300 above or below a rounding boundary of the mode:
// 1 + 2^-24, the midpoint between 1 and its binary32 successor, to
// nearest; 1 + 2^-23, a binary32 value, in the directed modes.  At 4 words
// the radius 2^-212 covers the boundary, at 8 words (2^-424) it does not.
// The expected result is that of b + side 2^-40, which lies between the
// same binary32 neighbours and boundaries.
TEST(RisingLoop, PrecisionRisesUntilDecided) {
  for (int mode : kRoundingModes) {
    const double b = mode == FE_TONEAREST ? 1.0 + 0x1p-24 : 1.0 + 0x1p-23;
    for (double side : {1.0, -1.0}) {
      for (bool negative : {false, true}) {
        rounding_guard g(mode);
        const outcome o = run(dd(b, side * 0x1p-300), -53, negative);
        EXPECT_TRUE(o.decided);
        EXPECT_EQ(o.calls, 2);
        EXPECT_EQ(o.largest, 8);
        volatile double proxy = (negative ? -1.0 : 1.0) * (b + side * 0x1p-40);
        const float expect = static_cast<float>(proxy);
        EXPECT_EQ(o.result, expect) << rounding_name(mode) << " side " << side << " negative " << negative;
      }
    }
  }
}

// A bound that never shrinks (a fault) ends at the cap, undecided, after one
// round per doubling from 4 to kRisingMaxWords words.
TEST(RisingLoop, CapGuardsAgainstABoundThatNeverDecides) {
  int rounds = 0;
  for (int w = 4; w <= kRisingMaxWords; w *= 2) ++rounds;
  const outcome o = run(dd(1.0 + 0x1p-24, 0x1p-300), 0, false);
  EXPECT_FALSE(o.decided);
  EXPECT_EQ(o.calls, rounds);
  EXPECT_EQ(o.largest, kRisingMaxWords);
}

TEST(RisingLoop, DeclinedMethodEndsTheLoop) {
  int calls = 0;
  fp_env_guard env;
  double point = 0.0;
  bounded<dd> best;
  bool have = false;
  auto never = [&](int, bounded<dd>&) noexcept {
    ++calls;
    return false;
  };
  EXPECT_FALSE(rising_round(env, never, false, point, best, have));
  env.restore();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(have);
}

}  // namespace
}  // namespace besself::detail
