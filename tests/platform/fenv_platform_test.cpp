// SPDX-License-Identifier: MIT
// The floating-point environment the kernels rely on, on the platform (or
// emulator) at hand: every rounding mode takes effect, the flags are raised
// and cleared, an environment saved with fegetenv comes back with fesetenv
// (under qemu-ppc through the preloaded replacement), the library's
// fp_env_guard isolates its scratch arithmetic from the caller's mode and
// flags, and the one difference between the two targets: PowerPC detects
// tininess for the underflow flag before rounding, x86-64 after.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cstdint>

#include "fenv_guard.h"
#include "fp/fenv.h"

namespace {

constexpr int kAllFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

#if defined(__powerpc__)
constexpr bool kTininessBeforeRounding = true;
#else
constexpr bool kTininessBeforeRounding = false;
#endif

// Keeps the compiler from evaluating an operation at compile time or moving
// it across a call that reads or changes the environment.  The memory clobber
// matters: with "+m" alone GCC 12 for powerpc moved a binary64-to-binary32
// conversion (frsp) after the following fetestexcept call.
template <class T>
T opaque(T v) {
  asm volatile("" : "+m"(v) : : "memory");
  return v;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The rounding direction that arithmetic actually uses, read off 1/3 and -1/3
// in binary32 (0x3EAAAAAA and 0x3EAAAAAB are the neighbours of 1/3).
int effective_rounding() {
  const std::uint32_t pos = bits(opaque(1.0f) / opaque(3.0f));
  const std::uint32_t neg = bits(opaque(-1.0f) / opaque(3.0f));
  if (pos == 0x3EAAAAABu && neg == 0xBEAAAAABu) return FE_TONEAREST;
  if (pos == 0x3EAAAAABu && neg == 0xBEAAAAAAu) return FE_UPWARD;
  if (pos == 0x3EAAAAAAu && neg == 0xBEAAAAABu) return FE_DOWNWARD;
  if (pos == 0x3EAAAAAAu && neg == 0xBEAAAAAAu) return FE_TOWARDZERO;
  return -1;
}

TEST(FloatingPointEnvironment, EveryRoundingModeTakesEffect) {
  for (int mode : kRoundingModes) {
    rounding_guard g(mode);
    EXPECT_EQ(std::fegetround(), mode) << rounding_name(mode);
    EXPECT_EQ(effective_rounding(), mode) << rounding_name(mode);
    // The kernels' last step: binary64 to binary32 in the caller's mode.
    const float third = static_cast<float>(opaque(1.0 / 3.0));
    const bool up = mode == FE_TONEAREST || mode == FE_UPWARD;
    EXPECT_EQ(bits(third), up ? 0x3EAAAAABu : 0x3EAAAAAAu) << rounding_name(mode);
  }
}

TEST(FloatingPointEnvironment, FlagsAreRaisedAndCleared) {
  const struct {
    const char* what;
    float (*op)();
    int flags;
  } cases[] = {
      {"1 + 1", [] { return opaque(1.0f) + opaque(1.0f); }, 0},
      {"1 / 3", [] { return opaque(1.0f) / opaque(3.0f); }, FE_INEXACT},
      {"1 / 0", [] { return opaque(1.0f) / opaque(0.0f); }, FE_DIVBYZERO},
      {"0 / 0", [] { return opaque(0.0f) / opaque(0.0f); }, FE_INVALID},
      {"FLT_MAX * 2", [] { return opaque(FLT_MAX) * opaque(2.0f); }, FE_OVERFLOW | FE_INEXACT},
      {"FLT_MIN / 3", [] { return opaque(FLT_MIN) / opaque(3.0f); }, FE_UNDERFLOW | FE_INEXACT},
      {"FLT_MIN / 4 (exact)", [] { return opaque(FLT_MIN) / opaque(4.0f); }, 0},
  };
  for (const auto& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    opaque(c.op());
    EXPECT_EQ(std::fetestexcept(kAllFlags), c.flags) << c.what;
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(std::fetestexcept(kAllFlags), 0) << c.what;
  }
}

TEST(FloatingPointEnvironment, SavedEnvironmentComesBack) {
  for (int mode : kRoundingModes) {
    rounding_guard g(mode);
    std::feclearexcept(FE_ALL_EXCEPT);
    opaque(opaque(FLT_MAX) * opaque(2.0f));  // overflow, inexact
    std::fenv_t saved;
    ASSERT_EQ(std::fegetenv(&saved), 0);

    ASSERT_EQ(std::fesetenv(FE_DFL_ENV), 0);
    EXPECT_EQ(std::fetestexcept(kAllFlags), 0) << rounding_name(mode);
    EXPECT_EQ(effective_rounding(), FE_TONEAREST) << rounding_name(mode);
    opaque(opaque(1.0f) / opaque(0.0f));  // divide-by-zero, to be forgotten

    ASSERT_EQ(std::fesetenv(&saved), 0);
    EXPECT_EQ(effective_rounding(), mode) << rounding_name(mode);
    EXPECT_EQ(std::fegetround(), mode) << rounding_name(mode);
    EXPECT_EQ(std::fetestexcept(kAllFlags), FE_OVERFLOW | FE_INEXACT) << rounding_name(mode);
  }
}

// The library's guard: scratch arithmetic in round-to-nearest with clear
// flags; caller_rounding() and nearest() switch the direction only; on exit
// the caller's mode and flags, and nothing the scratch work raised.
TEST(FpEnvGuard, IsolatesScratchArithmeticFromTheCaller) {
  for (int mode : kRoundingModes) {
    rounding_guard g(mode);
    std::feclearexcept(FE_ALL_EXCEPT);
    opaque(opaque(FLT_MIN) / opaque(3.0f));  // the caller's underflow, inexact
    {
      besself::detail::fp_env_guard env;
      EXPECT_EQ(effective_rounding(), FE_TONEAREST) << rounding_name(mode);
      std::feclearexcept(FE_INEXACT);  // effective_rounding's own
      EXPECT_EQ(std::fetestexcept(kAllFlags), 0) << rounding_name(mode);
      env.caller_rounding();
      EXPECT_EQ(effective_rounding(), mode) << rounding_name(mode);
      env.nearest();
      EXPECT_EQ(effective_rounding(), FE_TONEAREST) << rounding_name(mode);
      opaque(opaque(1.0f) / opaque(0.0f));
      opaque(opaque(FLT_MAX) * opaque(2.0f));
    }
    EXPECT_EQ(effective_rounding(), mode) << rounding_name(mode);
    EXPECT_EQ(std::fetestexcept(kAllFlags), FE_UNDERFLOW | FE_INEXACT) << rounding_name(mode);
  }
}

// Rounding binary64 to binary32 next to the smallest normal FLT_MIN = 2^-126.
// A result that rounds to +-FLT_MIN from below is tiny before rounding but not
// after, so PowerPC raises underflow and x86-64 does not: tests compare that
// flag across platforms only for results other than +-FLT_MIN.  Elsewhere
// both agree: inexact subnormal or zero results underflow, exact ones do not.
TEST(UnderflowTininess, OnlyResultsOfFltMinDependOnThePlatform) {
  const struct {
    double x;
    int mode;
    std::uint32_t result;
    bool underflow_before;  // tininess before rounding (PowerPC)
    bool underflow_after;   // tininess after rounding (x86-64)
  } cases[] = {
      // Just below FLT_MIN, rounding to it: the only disagreement.
      {0x1.ffffffcp-127, FE_TONEAREST, 0x00800000u, true, false},
      {-0x1.ffffffcp-127, FE_TONEAREST, 0x80800000u, true, false},
      {0x1.ffffff8p-127, FE_UPWARD, 0x00800000u, true, false},
      {-0x1.ffffff8p-127, FE_DOWNWARD, 0x80800000u, true, false},
      // The same values rounding down to the largest subnormal.
      {0x1.ffffff8p-127, FE_TOWARDZERO, 0x007FFFFFu, true, true},
      {0x1.ffffff8p-127, FE_DOWNWARD, 0x007FFFFFu, true, true},
      // Exactly FLT_MIN, just above it, an exact and an inexact subnormal.
      {0x1p-126, FE_TONEAREST, 0x00800000u, false, false},
      {0x1.0000001p-126, FE_TONEAREST, 0x00800000u, false, false},
      {0x1p-127, FE_TONEAREST, 0x00400000u, false, false},
      {0x1.0000001p-127, FE_UPWARD, 0x00400001u, true, true},
      {0x1p-151, FE_TONEAREST, 0x00000000u, true, true},
  };
  for (const auto& c : cases) {
    rounding_guard g(c.mode);
    std::feclearexcept(FE_ALL_EXCEPT);
    const float r = opaque(static_cast<float>(opaque(c.x)));
    const bool underflow = std::fetestexcept(FE_UNDERFLOW) != 0;
    EXPECT_EQ(bits(r), c.result) << std::hexfloat << c.x << " " << rounding_name(c.mode);
    EXPECT_EQ(underflow, kTininessBeforeRounding ? c.underflow_before : c.underflow_after)
        << std::hexfloat << c.x << " " << rounding_name(c.mode);
  }
}

}  // namespace
