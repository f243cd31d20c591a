// SPDX-License-Identifier: MIT
// The wrapper unit's contract, observed through recording stand-ins: which
// calls it makes, in which order, with which operands, and what it returns.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "fenv_guard.h"
#include "besself.h"
#include "besself_internal.h"
#include "besself_mode.h"
#include "fakes.h"

namespace {

enum class fn { j, y };

float call_wrapper(fn f, int n, float x) { return f == fn::j ? jnf(n, x) : ynf(n, x); }

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

constexpr float kLimit = 0x1.921fb6p+53f;           // 0x5A490FDB = 14148475897774080
constexpr float kAboveLimit = 14148476971515904.0f;  // the next binary32 value
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMinSub = std::numeric_limits<float>::denorm_min();
const float kQNaN = std::numeric_limits<float>::quiet_NaN();
const float kSNaN = std::numeric_limits<float>::signaling_NaN();
const float kNegNaN = -std::numeric_limits<float>::quiet_NaN();

constexpr int kReportingModes[] = {MERVO_SVID, MERVO_XOPEN, MERVO_POSIX, MERVO_ISOC, 42, INT_MIN};
constexpr int kAllModes[] = {MERVO_IEEE, MERVO_SVID, MERVO_XOPEN, MERVO_POSIX, MERVO_ISOC, 42, INT_MIN};

struct code_case {
  fn f;
  float x;
  std::optional<int> code;  // the code reported outside IEEE mode, or none
};

const code_case kCodeCases[] = {
    // jnf: only the magnitude against the limit matters.
    {fn::j, kLimit, {}},
    {fn::j, -kLimit, {}},
    {fn::j, kAboveLimit, 138},
    {fn::j, -kAboveLimit, 138},
    {fn::j, 1e30f, 138},
    {fn::j, FLT_MAX, 138},
    {fn::j, -FLT_MAX, 138},
    {fn::j, kInf, 138},
    {fn::j, -kInf, 138},
    {fn::j, 0.0f, {}},
    {fn::j, -0.0f, {}},
    {fn::j, -1.0f, {}},
    {fn::j, -kMinSub, {}},
    {fn::j, kQNaN, {}},
    {fn::j, kSNaN, {}},
    {fn::j, kNegNaN, {}},
    // ynf: zero, then below zero, then above the limit.
    {fn::y, 0.0f, 112},
    {fn::y, -0.0f, 112},
    {fn::y, -kMinSub, 113},
    {fn::y, -1.0f, 113},
    {fn::y, -FLT_MAX, 113},
    {fn::y, -kInf, 113},
    {fn::y, -kAboveLimit, 113},
    {fn::y, kMinSub, {}},
    {fn::y, 1.0f, {}},
    {fn::y, kLimit, {}},
    {fn::y, kAboveLimit, 139},
    {fn::y, FLT_MAX, 139},
    {fn::y, kInf, 139},
    {fn::y, kQNaN, {}},
    {fn::y, kSNaN, {}},
    {fn::y, kNegNaN, {}},
};

class WrapperContract : public ::testing::Test {
 protected:
  void SetUp() override { g_fakes.reset(); }
  void TearDown() override { _mervo_version = MERVO_POSIX; }
};

// In every mode: the kernel is called exactly once, first, with the caller's
// own operands; outside IEEE mode an exceptional argument then goes to the
// reporter with n and x exactly as doubles and its code, and the rounded
// answer is returned; otherwise the kernel's value comes back bit for bit.
TEST_F(WrapperContract, CallsAndResultsForEveryCaseAndMode) {
  const int orders[] = {0, 3, -7, INT_MIN, INT_MAX};
  for (int mode : kAllModes) {
    for (const auto& c : kCodeCases) {
      for (int n : orders) {
        g_fakes.reset();
        _mervo_version = mode;
        float r = call_wrapper(c.f, n, c.x);
        SCOPED_TRACE(testing::Message() << (c.f == fn::j ? "jnf" : "ynf") << " n=" << n << " x="
                                        << std::hexfloat << c.x << " mode=" << mode);
        ASSERT_GE(g_fakes.calls.size(), 1u);
        const call& k = g_fakes.calls[0];
        EXPECT_EQ(k.what, c.f == fn::j ? call::jkernel : call::ykernel);
        EXPECT_EQ(k.n, n);
        EXPECT_EQ(bits(k.x), bits(c.x));
        bool reported = mode != MERVO_IEEE && c.code.has_value();
        if (reported) {
          ASSERT_EQ(g_fakes.calls.size(), 2u);
          const call& rep = g_fakes.calls[1];
          EXPECT_EQ(rep.what, call::reporter);
          EXPECT_EQ(rep.code, *c.code);
          EXPECT_EQ(rep.dn, static_cast<double>(n));
          EXPECT_EQ(std::bit_cast<std::uint64_t>(rep.dx),
                    std::bit_cast<std::uint64_t>(static_cast<double>(c.x)));
          EXPECT_EQ(bits(r), bits(static_cast<float>(g_fakes.reporter_result)));
          // With it, for this one call: the mode read and the kernel's value.
          EXPECT_TRUE(rep.handed_over);
          EXPECT_EQ(rep.handed_mode, mode);
          EXPECT_EQ(bits(rep.handed_value), bits(g_fakes.kernel_result));
        } else {
          EXPECT_EQ(g_fakes.calls.size(), 1u);
          EXPECT_EQ(bits(r), bits(g_fakes.kernel_result));
        }
      }
    }
  }
}

// The operands reach the reporter exactly: the extreme orders and signed x.
TEST_F(WrapperContract, ReporterOperandsAreExact) {
  struct {
    fn f;
    int n;
    float x;
    double dn;
    double dx;
  } cases[] = {
      {fn::j, INT_MIN, -kAboveLimit, -2147483648.0, -14148476971515904.0},
      {fn::j, INT_MAX, kAboveLimit, 2147483647.0, 14148476971515904.0},
      {fn::y, INT_MIN, -kMinSub, -2147483648.0, -0x1p-149},
      {fn::y, INT_MAX, -0.0f, 2147483647.0, -0.0},
  };
  for (const auto& c : cases) {
    g_fakes.reset();
    call_wrapper(c.f, c.n, c.x);
    ASSERT_EQ(g_fakes.calls.size(), 2u);
    EXPECT_EQ(g_fakes.calls[1].dn, c.dn);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(g_fakes.calls[1].dx), std::bit_cast<std::uint64_t>(c.dx));
  }
}

// A kernel's NaN (any payload) or signed zero passes through unchanged.
TEST_F(WrapperContract, KernelValuePassesThroughBitForBit) {
  const std::uint32_t patterns[] = {0x7fc01234u, 0xffc00000u, 0x80000000u, 0x00000001u, 0xff800000u};
  for (std::uint32_t p : patterns) {
    for (fn f : {fn::j, fn::y}) {
      g_fakes.reset();
      g_fakes.kernel_result = std::bit_cast<float>(p);
      _mervo_version = MERVO_IEEE;
      EXPECT_EQ(bits(call_wrapper(f, 2, 0.0f)), p);
      _mervo_version = MERVO_POSIX;
      g_fakes.calls.clear();
      EXPECT_EQ(bits(call_wrapper(f, 2, 1.5f)), p);
    }
  }
}

// The reporter's double answer is rounded to binary32 in the current mode.
TEST_F(WrapperContract, AnswerRoundedInCurrentRoundingMode) {
  const double inexact = 1.0 + 0x1p-30;  // between 1 and 1 + 2^-23, nearer 1
  struct {
    double answer;
    int mode;
    float expected;
  } cases[] = {
      {inexact, FE_TONEAREST, 1.0f},
      {inexact, FE_UPWARD, 1.0f + 0x1p-23f},
      {inexact, FE_DOWNWARD, 1.0f},
      {inexact, FE_TOWARDZERO, 1.0f},
      {-inexact, FE_TONEAREST, -1.0f},
      {-inexact, FE_UPWARD, -1.0f},
      {-inexact, FE_DOWNWARD, -1.0f - 0x1p-23f},
      {-inexact, FE_TOWARDZERO, -1.0f},
      {1e300, FE_TONEAREST, kInf},
      {1e300, FE_UPWARD, kInf},
      {1e300, FE_DOWNWARD, FLT_MAX},
      {1e300, FE_TOWARDZERO, FLT_MAX},
      {-1e300, FE_TONEAREST, -kInf},
      {-1e300, FE_UPWARD, -FLT_MAX},
      {-1e300, FE_DOWNWARD, -kInf},
      {-1e300, FE_TOWARDZERO, -FLT_MAX},
      {0x1p-160, FE_TONEAREST, 0.0f},
      {0x1p-160, FE_UPWARD, kMinSub},
  };
  for (const auto& c : cases) {
    for (fn f : {fn::j, fn::y}) {
      g_fakes.reset();
      g_fakes.reporter_result = c.answer;
      float r;
      {
        rounding_guard g(c.mode);
        r = call_wrapper(f, 1, f == fn::j ? kInf : 0.0f);
      }
      EXPECT_EQ(bits(r), bits(c.expected))
          << "answer " << std::hexfloat << c.answer << " in " << rounding_name(c.mode);
    }
  }
}

// The mode is read once, after the kernel returns.
TEST_F(WrapperContract, ModeIsReadAfterTheKernel) {
  for (fn f : {fn::j, fn::y}) {
    const float x = f == fn::j ? kAboveLimit : -1.0f;
    g_fakes.reset();
    _mervo_version = MERVO_POSIX;
    g_fakes.during_kernel = [] { _mervo_version = MERVO_IEEE; };
    EXPECT_EQ(bits(call_wrapper(f, 1, x)), bits(g_fakes.kernel_result));
    EXPECT_EQ(g_fakes.calls.size(), 1u);

    g_fakes.reset();
    _mervo_version = MERVO_IEEE;
    g_fakes.during_kernel = [] { _mervo_version = MERVO_SVID; };
    EXPECT_EQ(bits(call_wrapper(f, 1, x)), bits(static_cast<float>(g_fakes.reporter_result)));
    ASSERT_EQ(g_fakes.calls.size(), 2u);
    EXPECT_TRUE(g_fakes.calls[1].handed_over);
    EXPECT_EQ(g_fakes.calls[1].handed_mode, MERVO_SVID);
  }
}

// The hand-over belongs to the one reporter call that follows: a direct call
// of the reporter afterwards finds none.
TEST_F(WrapperContract, HandOverIsConsumedByItsCall) {
  _mervo_version = MERVO_POSIX;
  ynf(2, 0.0f);
  ASSERT_EQ(g_fakes.calls.size(), 2u);
  EXPECT_TRUE(g_fakes.calls[1].handed_over);
  __kernel_standard(2.0, 0.0, 112);
  ASSERT_EQ(g_fakes.calls.size(), 3u);
  EXPECT_FALSE(g_fakes.calls[2].handed_over);
}

// Nothing is cached: a change of mode takes effect at the next call.
TEST_F(WrapperContract, ModeChangeTakesEffectAtNextCall) {
  _mervo_version = MERVO_IEEE;
  ynf(0, 0.0f);
  EXPECT_EQ(g_fakes.calls.size(), 1u);
  _mervo_version = MERVO_POSIX;
  g_fakes.calls.clear();
  ynf(0, 0.0f);
  ASSERT_EQ(g_fakes.calls.size(), 2u);
  EXPECT_EQ(g_fakes.calls[1].code, 112);
  _mervo_version = MERVO_IEEE;
  g_fakes.calls.clear();
  ynf(0, 0.0f);
  EXPECT_EQ(g_fakes.calls.size(), 1u);
}

}  // namespace
