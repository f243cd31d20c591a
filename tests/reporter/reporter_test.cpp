// SPDX-License-Identifier: MIT
// What the reporter answers and signals for each (code, mode).
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "besself.h"
#include "besself_internal.h"
#include "besself_mode.h"
#include "handler.h"

namespace {

constexpr int kSentinelErrno = 12345;
constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

struct outcome {
  double answer;
  int errno_value;  // kSentinelErrno: untouched
  int flags;        // raised by the reporter (inexact not considered)
  int type;         // 0: matherr not called
  const char* name;
};

struct reporter_case {
  int code;
  int mode;
  double n;
  double x;
  outcome expect;
};

constexpr double kHuge = FLT_MAX;  // the SVID's HUGE
constexpr double kInf = HUGE_VAL;
constexpr double kBig = 14148476971515904.0;  // just above the large-argument limit

// The answers for codes 138 and 139 in POSIX-like modes are the kernels' own
// values, filled in at run time (answer = NaN marks them).
const double kKernel = std::numeric_limits<double>::quiet_NaN();

const reporter_case kCases[] = {
    // 112: ynf(n, +-0)
    {112, MERVO_SVID, 0, 0.0, {-kHuge, EDOM, 0, DOMAIN, "ynf"}},
    {112, MERVO_XOPEN, 0, -0.0, {-kInf, EDOM, 0, DOMAIN, "ynf"}},
    {112, MERVO_POSIX, 0, 0.0, {-kInf, ERANGE, FE_DIVBYZERO, 0, nullptr}},
    {112, MERVO_ISOC, 4, -0.0, {-kInf, ERANGE, FE_DIVBYZERO, 0, nullptr}},
    {112, MERVO_POSIX, -3, 0.0, {kInf, ERANGE, FE_DIVBYZERO, 0, nullptr}},   // odd negative order
    {112, MERVO_POSIX, -4, 0.0, {-kInf, ERANGE, FE_DIVBYZERO, 0, nullptr}},
    {112, MERVO_POSIX, -2147483648.0, 0.0, {-kInf, ERANGE, FE_DIVBYZERO, 0, nullptr}},
    {112, 77, 1, 0.0, {-kInf, ERANGE, FE_DIVBYZERO, 0, nullptr}},            // unknown mode: POSIX
    // 113: ynf(n, x < 0)
    {113, MERVO_SVID, 2, -1.0, {-kHuge, EDOM, 0, DOMAIN, "ynf"}},
    {113, MERVO_XOPEN, 2, -0x1p-149, {-kInf, EDOM, 0, DOMAIN, "ynf"}},
    {113, MERVO_POSIX, 2, -kInf, {kKernel, EDOM, FE_INVALID, 0, nullptr}},
    {113, MERVO_ISOC, -1, -3.5, {kKernel, EDOM, FE_INVALID, 0, nullptr}},
    // 138: jnf(n, |x| > limit)
    {138, MERVO_SVID, 5, -kBig, {0.0, ERANGE, 0, TLOSS, "jnf"}},
    {138, MERVO_XOPEN, 5, kInf, {0.0, ERANGE, 0, TLOSS, "jnf"}},
    {138, MERVO_POSIX, 5, kBig, {kKernel, kSentinelErrno, 0, 0, nullptr}},
    {138, MERVO_ISOC, -6, -1e30, {kKernel, kSentinelErrno, 0, 0, nullptr}},
    // 139: ynf(n, x > limit)
    {139, MERVO_SVID, 1, kBig, {0.0, ERANGE, 0, TLOSS, "ynf"}},
    {139, MERVO_XOPEN, 1, FLT_MAX, {0.0, ERANGE, 0, TLOSS, "ynf"}},
    {139, MERVO_POSIX, 1, kBig, {kKernel, kSentinelErrno, 0, 0, nullptr}},
    {139, MERVO_ISOC, 7, 1e30, {kKernel, kSentinelErrno, 0, 0, nullptr}},
    // unknown code: quiet NaN, nothing signalled
    {137, MERVO_SVID, 0, 1.0, {kKernel, kSentinelErrno, 0, 0, nullptr}},
    {0, MERVO_POSIX, 0, 1.0, {kKernel, kSentinelErrno, 0, 0, nullptr}},
};

class Reporter : public ::testing::Test {
 protected:
  void SetUp() override { g_handler.reset(); }
  void TearDown() override { _mervo_version = MERVO_POSIX; }
};

TEST_F(Reporter, TableOfCodesAndModes) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " mode " << c.mode << " n " << c.n
                                    << " x " << std::hexfloat << c.x);
    g_handler.reset();
    _mervo_version = c.mode;
    errno = kSentinelErrno;
    std::feclearexcept(FE_ALL_EXCEPT);
    double r = __kernel_standard(c.n, c.x, c.code);
    int flags = std::fetestexcept(kFlags);
    int err = errno;

    bool posix_like = c.mode != MERVO_SVID && c.mode != MERVO_XOPEN;
    if (std::isnan(c.expect.answer)) {
      if ((c.code == 138 || c.code == 139) && posix_like) {
        float k = c.code == 138 ? __ieee754_jnf(static_cast<int>(c.n), static_cast<float>(c.x))
                                : __ieee754_ynf(static_cast<int>(c.n), static_cast<float>(c.x));
        EXPECT_EQ(bits(r), bits(static_cast<double>(k)));
      } else {
        EXPECT_TRUE(std::isnan(r));
      }
    } else {
      EXPECT_EQ(bits(r), bits(c.expect.answer));
    }
    EXPECT_EQ(err, c.expect.errno_value);
    EXPECT_EQ(flags, c.expect.flags);
    if (c.expect.type == 0) {
      EXPECT_EQ(g_handler.calls, 0);
    } else {
      ASSERT_EQ(g_handler.calls, 1);
      EXPECT_EQ(g_handler.last.type, c.expect.type);
      EXPECT_EQ(g_handler.name, c.expect.name);
      EXPECT_EQ(g_handler.last.arg1, c.n);
      EXPECT_EQ(bits(g_handler.last.arg2), bits(c.x));
      EXPECT_EQ(bits(g_handler.last.retval), bits(c.expect.answer));
    }
  }
}

// Orders the wrappers never pass (non-integral, outside int32, infinite,
// NaN) still get a defined answer: the pole's sign from the parity of the
// order truncated towards zero (doubles of magnitude 2^53 and more, the
// infinities and NaN are even), and for 138 and 139 outside the SVID modes a
// quiet NaN with nothing signalled unless the order is an int32 value.
TEST_F(Reporter, OrdersOutsideInt32) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double snan = std::numeric_limits<double>::signaling_NaN();
  const struct {
    int code;
    int mode;
    double n;
    double answer;  // NaN: a NaN, or for 138/139 with an int32 order the kernel's value
    int error;
    int flags;  // exactly, inexact included
  } cases[] = {
      {112, MERVO_POSIX, 1e300, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -1e300, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, nan, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -nan, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -snan, -kInf, ERANGE, FE_DIVBYZERO},  // no invalid: n is only examined
      {112, MERVO_POSIX, kInf, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -kInf, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -3e9, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -3000000001.0, kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -2147483649.0, kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, 2147483649.0, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -0x1.fffffffffffffp52, kInf, ERANGE, FE_DIVBYZERO},  // -(2^53 - 1): odd
      {112, MERVO_POSIX, -0x1p53, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -1.5, kInf, ERANGE, FE_DIVBYZERO},  // truncated: -1
      {112, MERVO_POSIX, -2.5, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -0.5, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_POSIX, -0x1p-1074, -kInf, ERANGE, FE_DIVBYZERO},
      {112, MERVO_IEEE, -7.0, kInf, ERANGE, FE_DIVBYZERO},  // a direct call in IEEE mode: as POSIX
      {113, MERVO_ISOC, nan, nan, EDOM, FE_INVALID},
      {113, MERVO_POSIX, -1e300, nan, EDOM, FE_INVALID},
      {138, MERVO_POSIX, 1e300, nan, kSentinelErrno, 0},
      {138, MERVO_POSIX, nan, nan, kSentinelErrno, 0},
      {139, MERVO_POSIX, snan, nan, kSentinelErrno, 0},
      {138, MERVO_POSIX, -3e9, nan, kSentinelErrno, 0},
      {138, MERVO_POSIX, 2147483648.0, nan, kSentinelErrno, 0},
      {138, MERVO_POSIX, 2.5, nan, kSentinelErrno, 0},
      {139, MERVO_ISOC, -kInf, nan, kSentinelErrno, 0},
      {139, MERVO_POSIX, -0x1p-1074, nan, kSentinelErrno, 0},
      {138, MERVO_POSIX, -2147483648.0, nan, kSentinelErrno, FE_INEXACT},  // int32: evaluated
      {139, MERVO_POSIX, 2147483647.0, nan, kSentinelErrno, FE_INEXACT},
      {138, MERVO_POSIX, -0.0, nan, kSentinelErrno, FE_INEXACT},
      {138, MERVO_SVID, 1e300, 0.0, ERANGE, 0},
      {139, MERVO_XOPEN, nan, 0.0, ERANGE, 0},
      {112, MERVO_SVID, -3e9, -kHuge, EDOM, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " mode " << c.mode << " n " << c.n);
    g_handler.reset();
    _mervo_version = c.mode;
    errno = kSentinelErrno;
    std::feclearexcept(FE_ALL_EXCEPT);
    const double x = c.code == 112 ? 0.0 : c.code == 113 ? -1.0 : kBig;
    const double r = __kernel_standard(c.n, x, c.code);
    const int flags = std::fetestexcept(kFlags | FE_INEXACT);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(flags, c.flags);
    if (!std::isnan(c.answer)) {
      EXPECT_EQ(bits(r), bits(c.answer));
    } else if (c.flags == FE_INEXACT) {
      const int k = static_cast<int>(c.n);
      const float f = static_cast<float>(kBig);
      EXPECT_EQ(bits(r), bits(static_cast<double>(c.code == 138 ? __ieee754_jnf(k, f) : __ieee754_ynf(k, f))));
    } else {
      EXPECT_TRUE(std::isnan(r));
    }
    if (c.mode == MERVO_SVID || c.mode == MERVO_XOPEN) {
      ASSERT_EQ(g_handler.calls, 1);
      EXPECT_EQ(bits(g_handler.last.arg1), bits(c.n));  // the order itself
      EXPECT_EQ(g_handler.name, c.code == 138 ? "jnf" : "ynf");
    } else {
      EXPECT_EQ(g_handler.calls, 0);
    }
  }
}

// The handler's retval is the answer, also through the exported functions;
// returning non-zero keeps errno as it was.
TEST_F(Reporter, HandlerOverridesAnswerAndErrno) {
  for (int mode : {MERVO_SVID, MERVO_XOPEN}) {
    _mervo_version = mode;
    g_handler.reset();
    g_handler.override_retval = true;
    g_handler.new_retval = 0.25;
    errno = kSentinelErrno;
    EXPECT_EQ(ynf(3, -2.0f), 0.25f);
    EXPECT_EQ(errno, EDOM);
    EXPECT_EQ(g_handler.last.arg1, 3.0);
    EXPECT_EQ(g_handler.last.arg2, -2.0);

    g_handler.reset();
    g_handler.return_value = 1;
    errno = kSentinelErrno;
    EXPECT_EQ(jnf(-4, -1e30f), 0.0f);
    EXPECT_EQ(errno, kSentinelErrno);
    EXPECT_EQ(g_handler.calls, 1);
    EXPECT_EQ(g_handler.name, "jnf");
  }
}

// Through the exported functions in POSIX mode: errno and the flag of a pole
// and of a domain error, and the true value beyond the limit.
TEST_F(Reporter, PosixThroughTheWrappers) {
  _mervo_version = MERVO_POSIX;
  errno = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(ynf(1, 0.0f), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(errno, ERANGE);
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  errno = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isnan(ynf(1, -1.0f)));
  EXPECT_EQ(errno, EDOM);
  EXPECT_TRUE(std::fetestexcept(FE_INVALID));
  errno = 0;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(jnf(2, 1e30f)),
            std::bit_cast<std::uint32_t>(__ieee754_jnf(2, 1e30f)));
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(g_handler.calls, 0);
}

// Beyond the limit the wrapper hands its kernel value to the reporter
// instead of having it computed twice; the handed value must serve only the
// call it was made for.  A later direct call of the reporter with the same
// operands, in another rounding mode (and after a SVID-mode call, which does
// not use the value), gets the kernel's value for its own mode.
TEST_F(Reporter, HandedOverValueServesOneCall) {
  auto bits32 = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  for (int mode : {MERVO_POSIX, MERVO_SVID}) {
    _mervo_version = mode;
    std::fesetround(FE_UPWARD);
    (void)jnf(2, 1e30f);
    (void)ynf(3, 1e30f);
    std::fesetround(FE_DOWNWARD);
    _mervo_version = MERVO_POSIX;
    const float j = static_cast<float>(__kernel_standard(2.0, 1e30f, 138));
    const float y = static_cast<float>(__kernel_standard(3.0, 1e30f, 139));
    const float kj = __ieee754_jnf(2, 1e30f), ky = __ieee754_ynf(3, 1e30f);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(bits32(j), bits32(kj)) << mode;
    EXPECT_EQ(bits32(y), bits32(ky)) << mode;
  }
  std::fesetround(FE_UPWARD);
  const float up = __ieee754_jnf(2, 1e30f);
  std::fesetround(FE_DOWNWARD);
  const float down = __ieee754_jnf(2, 1e30f);
  std::fesetround(FE_TONEAREST);
  EXPECT_NE(bits32(up), bits32(down));  // so a stale value would show
}

}  // namespace
