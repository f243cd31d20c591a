// SPDX-License-Identifier: MIT
// The kernels' special values and the flags they raise, in all four rounding
// modes; symmetries in n and x; errno never written.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fenv_guard.h"
#include "range_limits.h"
#include "besself_internal.h"

namespace {

constexpr int kAllFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMinSub = std::numeric_limits<float>::denorm_min();

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

struct result {
  float value;
  int flags;
};

result run(char fn, int n, float x, int mode = FE_TONEAREST) {
  rounding_guard g(mode);
  std::feclearexcept(FE_ALL_EXCEPT);
  float v = fn == 'j' ? __ieee754_jnf(n, x) : __ieee754_ynf(n, x);
  int flags = std::fetestexcept(kAllFlags);
  return {v, flags};
}

struct special_case {
  char fn;
  int n;
  float x;
  float expected;  // NaN: any quiet NaN
  int flags;       // exactly these flags
};

const special_case kSpecial[] = {
    {'j', 0, 0.0f, 1.0f, 0},
    {'j', 0, -0.0f, 1.0f, 0},
    {'j', 1, 0.0f, 0.0f, 0},
    {'j', 1, -0.0f, -0.0f, 0},
    {'j', -1, 0.0f, -0.0f, 0},
    {'j', -1, -0.0f, 0.0f, 0},
    {'j', 2, -0.0f, 0.0f, 0},
    {'j', INT_MIN, -0.0f, 0.0f, 0},
    {'j', INT_MAX, -0.0f, -0.0f, 0},
    {'j', 0, kInf, 0.0f, 0},
    {'j', 7, -kInf, 0.0f, 0},
    {'j', INT_MIN, kInf, 0.0f, 0},
    {'y', 0, kInf, 0.0f, 0},
    {'y', -3, kInf, 0.0f, 0},
    {'y', 0, 0.0f, -kInf, FE_DIVBYZERO},
    {'y', 0, -0.0f, -kInf, FE_DIVBYZERO},
    {'y', 5, 0.0f, -kInf, FE_DIVBYZERO},
    {'y', -5, 0.0f, kInf, FE_DIVBYZERO},
    {'y', -4, -0.0f, -kInf, FE_DIVBYZERO},
    {'y', INT_MIN, 0.0f, -kInf, FE_DIVBYZERO},
    {'y', INT_MAX, 0.0f, -kInf, FE_DIVBYZERO},
    {'y', 0, -1.0f, NAN, FE_INVALID},
    {'y', 3, -kMinSub, NAN, FE_INVALID},
    {'y', -2, -kInf, NAN, FE_INVALID},
    {'j', 3, NAN, NAN, 0},
    {'y', 3, NAN, NAN, 0},
    {'j', 3, -NAN, NAN, 0},
    {'j', 3, std::numeric_limits<float>::signaling_NaN(), NAN, FE_INVALID},
    {'y', 3, std::numeric_limits<float>::signaling_NaN(), NAN, FE_INVALID},
};

TEST(KernelSpecialValues, ValuesAndFlagsInEveryRoundingMode) {
  for (const auto& c : kSpecial) {
    for (int mode : kRoundingModes) {
      result r = run(c.fn, c.n, c.x, mode);
      SCOPED_TRACE(testing::Message() << c.fn << "n(" << c.n << ", " << std::hexfloat << c.x << ") in "
                                      << rounding_name(mode));
      if (std::isnan(c.expected)) {
        ASSERT_TRUE(std::isnan(r.value));
        EXPECT_NE(bits(r.value) & 0x00400000u, 0u) << "signalling NaN returned";
      } else {
        EXPECT_EQ(bits(r.value), bits(c.expected));
      }
      EXPECT_EQ(r.flags, c.flags);
    }
  }
}

// Past the binary32 range: overflow gives the infinity or the largest finite
// value as the rounding mode says, underflow zero or the smallest subnormal.
TEST(KernelSpecialValues, OverflowAndUnderflowByRoundingMode) {
  for (const range_limit_case& c : kRangeLimitCases) {
    const float* expected = c.want;
    for (int i = 0; i < 4; ++i) {
      result r = run(c.fn, c.n, c.x, kRoundingModes[i]);
      SCOPED_TRACE(testing::Message() << c.fn << "n(" << c.n << ", " << std::hexfloat << c.x << ") in "
                                      << rounding_name(kRoundingModes[i]));
      EXPECT_EQ(bits(r.value), bits(expected[i]));
      EXPECT_EQ(r.flags, c.flag | FE_INEXACT);
    }
  }
  // J_1(+-2^-125) lies just inside +-2^-126 and rounds to it in nearest: the
  // underflow flag follows the platform's tininess rule (after rounding on
  // x86-64: none; before rounding on PowerPC: raised), for both signs alike.
  for (float x : {0x1p-125f, -0x1p-125f}) {
    result t = run('j', 1, x);
    EXPECT_EQ(bits(t.value), bits(std::copysign(0x1p-126f, x)));
#if defined(__powerpc__)
    EXPECT_EQ(t.flags, FE_UNDERFLOW | FE_INEXACT) << std::hexfloat << x;
#else
    EXPECT_EQ(t.flags, FE_INEXACT) << std::hexfloat << x;
#endif
  }
  // Near the top of the range but finite: no overflow.
  result r = run('y', 184, 87.26689f);
  EXPECT_TRUE(std::isfinite(r.value));
  EXPECT_LT(r.value, -3.29e38f);
  EXPECT_EQ(r.flags, FE_INEXACT);
}

// Finite x > 0 never raises invalid or divide-by-zero, and always inexact
// (the value is never a binary32 value); overflow exactly with an infinite
// result and underflow exactly with one below 2^-126, except that FLT_MAX
// (rounded towards zero) and 2^-126 (by the tininess rule) may come with
// either; |J| <= 1; errno is never written.
TEST(KernelSpecialValues, FlagsAndErrnoOverASweep) {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  auto next = [&s] {
    s += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t r = next();
    int n = static_cast<int>(r & 0xff) - 128;
    if (i % 10 == 0) n = static_cast<int>(r >> 32);
    float x = std::bit_cast<float>(static_cast<std::uint32_t>(r >> 33) % 0x7f800000u);
    for (char fn : {'j', 'y'}) {
      errno = 4321;
      result res = run(fn, n, x);
      EXPECT_EQ(errno, 4321);
      SCOPED_TRACE(testing::Message() << fn << "n(" << n << ", " << std::hexfloat << x << ")");
      EXPECT_EQ(res.flags & (FE_INVALID | FE_DIVBYZERO), 0);
      const float a = std::fabs(res.value);
      if (x != 0.0f) {
        EXPECT_NE(res.flags & FE_INEXACT, 0);
        if (a != FLT_MAX) {
          EXPECT_EQ((res.flags & FE_OVERFLOW) != 0, std::isinf(a));
        }
        if (a != FLT_MIN) {
          EXPECT_EQ((res.flags & FE_UNDERFLOW) != 0, a < FLT_MIN);
        }
      }
      if (fn == 'j') {
        EXPECT_LE(std::fabs(res.value), 1.0f);
      }
      ASSERT_FALSE(std::isnan(res.value));
    }
  }
}

// J_{-n}(x) = (-1)^n J_n(x), J_n(-x) = (-1)^n J_n(x), Y_{-n} = (-1)^n Y_n,
// bit for bit; in the directed modes the mirror image swaps up and down.
TEST(KernelSpecialValues, SymmetriesBitForBit) {
  const int orders[] = {1, 2, 3, 7, 40, 101, 1000, 99999, INT_MAX};
  const float xs[] = {0x1p-140f, 1e-5f, 0.75f, 2.5f, 17.0f, 123.25f, 1e4f, 3e9f, 1e30f};
  for (int n : orders) {
    for (float x : xs) {
      const bool odd = (n & 1) != 0;
      for (int mode : kRoundingModes) {
        int mirror = mode == FE_UPWARD ? FE_DOWNWARD : mode == FE_DOWNWARD ? FE_UPWARD : mode;
        float j = run('j', n, x, mode).value;
        float jneg_n = run('j', -n, x, odd ? mirror : mode).value;
        float jneg_x = run('j', n, -x, odd ? mirror : mode).value;
        float y = run('y', n, x, mode).value;
        float yneg_n = run('y', -n, x, odd ? mirror : mode).value;
        SCOPED_TRACE(testing::Message() << "n=" << n << " x=" << std::hexfloat << x << " "
                                        << rounding_name(mode));
        EXPECT_EQ(bits(jneg_n), bits(odd ? -j : j));
        EXPECT_EQ(bits(jneg_x), bits(odd ? -j : j));
        EXPECT_EQ(bits(yneg_n), bits(odd ? -y : y));
      }
    }
  }
}

}  // namespace
