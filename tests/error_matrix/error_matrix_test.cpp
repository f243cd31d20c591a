// SPDX-License-Identifier: MIT
// jnf and ynf in every error mode and every rounding mode: the value, errno,
// the flags and whether matherr is called, for the four reported cases
// (codes 112, 113, 138, 139), their boundaries, and the kernels' own
// overflow and underflow, which no mode reports.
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
#include "besself.h"
#include "besself_internal.h"
#include "besself_mode.h"

namespace {

struct handler_record {
  int calls = 0;
  struct exception last {};
};
handler_record g_record;

}  // namespace

// Replaces the library's weak handler; returns 0, so errno is set as usual.
extern "C" int matherr(struct exception* exc) noexcept {
  ++g_record.calls;
  g_record.last = *exc;
  return 0;
}

namespace {

constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
constexpr int kUntouched = 24680;  // errno before each call
constexpr int kKernelFlags = -1;   // expected flags: those of the kernel's own call
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMinSub = std::numeric_limits<float>::denorm_min();
constexpr float kLimit = 0x1.921fb6p+53f;             // 0x5A490FDB = 14148475897774080
constexpr float kAboveLimit = 14148476971515904.0f;   // 0x5A490FDC
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Marks an expected value as "the kernel's value in the same rounding mode".
const float kKernel = std::bit_cast<float>(0x7fc0beefu);

constexpr int kModes[] = {MERVO_IEEE, MERVO_SVID, MERVO_XOPEN, MERVO_POSIX, MERVO_ISOC};

const char* mode_name(int m) {
  switch (m) {
    case MERVO_IEEE: return "IEEE";
    case MERVO_SVID: return "SVID";
    case MERVO_XOPEN: return "X/Open";
    case MERVO_POSIX: return "POSIX";
    case MERVO_ISOC: return "ISO C";
  }
  return "?";
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

struct observed {
  float value;
  int error;
  int flags;
  int handler_calls;
  struct exception exc;
};

observed call(bool j, int n, float x, int mode, int rounding) {
  const int saved = _mervo_version;
  _mervo_version = mode;
  g_record = {};
  observed o;
  {
    rounding_guard g(rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
    errno = kUntouched;
    o.value = j ? jnf(n, x) : ynf(n, x);
    o.error = errno;
    o.flags = std::fetestexcept(kFlags);
  }
  _mervo_version = saved;
  o.handler_calls = g_record.calls;
  o.exc = g_record.last;
  return o;
}

struct kernel_result {
  float value;
  int flags;
};

kernel_result kernel(bool j, int n, float x, int rounding) {
  rounding_guard g(rounding);
  std::feclearexcept(FE_ALL_EXCEPT);
  const float v = j ? __ieee754_jnf(n, x) : __ieee754_ynf(n, x);
  return {v, std::fetestexcept(kFlags)};
}

struct expectation {
  float value;  // kKernel: the kernel's; a NaN: any NaN
  int error;    // kUntouched: errno not written
  int flags;    // kKernelFlags: the kernel's
  int type;     // the struct exception type matherr sees; 0: not called
};

// One reported case (or its boundary) in the four kinds of mode; ISO C
// behaves as POSIX.
struct code_row {
  bool j;
  int n;
  float x;
  expectation ieee, svid, xopen, posix;
};

constexpr expectation kTloss = {0.0f, ERANGE, kKernelFlags, TLOSS};

expectation pass_through() { return {kKernel, kUntouched, kKernelFlags, 0}; }

const code_row kCodeRows[] = {
    // 112: ynf(n, +-0), a pole.  The kernel runs first in every mode, so its
    // divide-by-zero flag is there in the SVID modes too.
    {false, 3, 0.0f, {-kInf, kUntouched, FE_DIVBYZERO, 0}, {-FLT_MAX, EDOM, FE_DIVBYZERO, DOMAIN},
     {-kInf, EDOM, FE_DIVBYZERO, DOMAIN}, {-kInf, ERANGE, FE_DIVBYZERO, 0}},
    {false, -3, -0.0f, {kInf, kUntouched, FE_DIVBYZERO, 0}, {-FLT_MAX, EDOM, FE_DIVBYZERO, DOMAIN},
     {-kInf, EDOM, FE_DIVBYZERO, DOMAIN}, {kInf, ERANGE, FE_DIVBYZERO, 0}},
    {false, INT_MIN, 0.0f, {-kInf, kUntouched, FE_DIVBYZERO, 0}, {-FLT_MAX, EDOM, FE_DIVBYZERO, DOMAIN},
     {-kInf, EDOM, FE_DIVBYZERO, DOMAIN}, {-kInf, ERANGE, FE_DIVBYZERO, 0}},
    // 113: ynf(n, x < 0), outside the domain.
    {false, 2, -1.5f, {kNaN, kUntouched, FE_INVALID, 0}, {-FLT_MAX, EDOM, FE_INVALID, DOMAIN},
     {-kInf, EDOM, FE_INVALID, DOMAIN}, {kNaN, EDOM, FE_INVALID, 0}},
    {false, -7, -kMinSub, {kNaN, kUntouched, FE_INVALID, 0}, {-FLT_MAX, EDOM, FE_INVALID, DOMAIN},
     {-kInf, EDOM, FE_INVALID, DOMAIN}, {kNaN, EDOM, FE_INVALID, 0}},
    {false, 0, -kInf, {kNaN, kUntouched, FE_INVALID, 0}, {-FLT_MAX, EDOM, FE_INVALID, DOMAIN},
     {-kInf, EDOM, FE_INVALID, DOMAIN}, {kNaN, EDOM, FE_INVALID, 0}},
    // 138: jnf(n, |x| > limit): total loss of significance in the SVID modes
    // only; POSIX keeps the kernel's correctly rounded value.
    {true, 5, kAboveLimit, pass_through(), kTloss, kTloss, pass_through()},
    {true, -6, -1e30f, pass_through(), kTloss, kTloss, pass_through()},
    {true, INT_MIN, FLT_MAX, pass_through(), kTloss, kTloss, pass_through()},
    {true, 1, -kInf, pass_through(), kTloss, kTloss, pass_through()},
    // 139: ynf(n, x > limit).
    {false, 1, kAboveLimit, pass_through(), kTloss, kTloss, pass_through()},
    {false, INT_MAX, FLT_MAX, pass_through(), kTloss, kTloss, pass_through()},
    {false, -4, kInf, pass_through(), kTloss, kTloss, pass_through()},
    // The limit itself, and NaN, are never reported.
    {true, 3, kLimit, pass_through(), pass_through(), pass_through(), pass_through()},
    {true, 2, -kLimit, pass_through(), pass_through(), pass_through(), pass_through()},
    {false, 3, kLimit, pass_through(), pass_through(), pass_through(), pass_through()},
    {true, 3, kNaN, pass_through(), pass_through(), pass_through(), pass_through()},
    {false, -2, -kNaN, pass_through(), pass_through(), pass_through(), pass_through()},
};

const expectation& for_mode(const code_row& r, int mode) {
  switch (mode) {
    case MERVO_IEEE: return r.ieee;
    case MERVO_SVID: return r.svid;
    case MERVO_XOPEN: return r.xopen;
    default: return r.posix;
  }
}

TEST(ErrorMatrix, ReportedCasesInEveryModeAndRoundingMode) {
  for (const code_row& r : kCodeRows) {
    for (int mode : kModes) {
      for (int rounding : kRoundingModes) {
        SCOPED_TRACE(testing::Message() << (r.j ? "jnf(" : "ynf(") << r.n << ", " << std::hexfloat << r.x << ") in "
                                        << mode_name(mode) << " mode, rounding " << rounding_name(rounding));
        const expectation& e = for_mode(r, mode);
        const kernel_result k = kernel(r.j, r.n, r.x, rounding);
        const observed o = call(r.j, r.n, r.x, mode, rounding);
        const float want = bits(e.value) == bits(kKernel) ? k.value : e.value;
        if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(o.value)) << o.value;
        } else {
          EXPECT_EQ(bits(o.value), bits(want)) << o.value << " instead of " << want;
        }
        EXPECT_EQ(o.error, e.error);
        EXPECT_EQ(o.flags, e.flags == kKernelFlags ? k.flags : e.flags);
        if (e.type == 0) {
          EXPECT_EQ(o.handler_calls, 0);
          continue;
        }
        ASSERT_EQ(o.handler_calls, 1);
        EXPECT_EQ(o.exc.type, e.type);
        EXPECT_STREQ(o.exc.name, r.j ? "jnf" : "ynf");
        EXPECT_EQ(o.exc.arg1, static_cast<double>(r.n));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(o.exc.arg2), std::bit_cast<std::uint64_t>(static_cast<double>(r.x)));
      }
    }
  }
}

// Overflow and underflow of the kernels pass through every mode unreported:
// the rounding mode's value, the flag, no errno, no matherr.
TEST(ErrorMatrix, KernelOverflowAndUnderflowInEveryMode) {
  for (const range_limit_case& r : kRangeLimitCases) {
    for (int mode : kModes) {
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << r.fn << "nf(" << r.n << ", " << r.x << ") in " << mode_name(mode)
                                        << " mode, rounding " << rounding_name(kRoundingModes[i]));
        const observed o = call(r.fn == 'j', r.n, r.x, mode, kRoundingModes[i]);
        EXPECT_EQ(bits(o.value), bits(r.want[i])) << o.value;
        EXPECT_EQ(o.flags, r.flag | FE_INEXACT);
        EXPECT_EQ(o.error, kUntouched);
        EXPECT_EQ(o.handler_calls, 0);
      }
    }
  }
}

// Y_184(87.26689) = -3.2943846...e38 (MPFR) sits just inside the range: no overflow
// in any mode, and the four roundings bracket the value (toward zero is
// upward for a negative value, nearest one of the two).
TEST(ErrorMatrix, LargestFiniteYIsNotAnOverflow) {
  for (int mode : kModes) {
    SCOPED_TRACE(mode_name(mode));
    float v[4];
    for (int i = 0; i < 4; ++i) {
      const observed o = call(false, 184, 87.26689f, mode, kRoundingModes[i]);
      v[i] = o.value;
      EXPECT_TRUE(std::isfinite(o.value)) << rounding_name(kRoundingModes[i]);
      EXPECT_EQ(o.flags, FE_INEXACT) << rounding_name(kRoundingModes[i]);
      EXPECT_EQ(o.error, kUntouched);
      EXPECT_EQ(o.handler_calls, 0);
    }
    const float nearest = v[0], up = v[1], down = v[2], toward_zero = v[3];
    EXPECT_NEAR(nearest / -3.2943846e38f, 1.0f, 3e-7f);  // identifies the value
    EXPECT_EQ(bits(down), bits(up) + 1) << "down and up not adjacent";
    EXPECT_EQ(bits(toward_zero), bits(up));
    EXPECT_TRUE(bits(nearest) == bits(up) || bits(nearest) == bits(down));
  }
}

}  // namespace
