// SPDX-License-Identifier: MIT
// The central error reporter: given an exceptional call (its operands and an
// error type code), decides the returned value and what is signalled, by the
// error-handling mode.
//
//  code  case               SVID              X/Open            POSIX, ISO C, other
//  112   ynf(n, +-0)        DOMAIN, -HUGE,    DOMAIN,           pole error: the limit from the
//                           EDOM              -HUGE_VAL, EDOM   right, ERANGE, divide-by-zero
//  113   ynf(n, x < 0)      DOMAIN, -HUGE,    DOMAIN,           domain error: NaN, EDOM,
//                           EDOM              -HUGE_VAL, EDOM   invalid
//  138   jnf(n, |x| > lim)  TLOSS, 0, ERANGE  TLOSS, 0, ERANGE  J_n(x) itself, errno untouched
//  139   ynf(n, x > lim)    TLOSS, 0, ERANGE  TLOSS, 0, ERANGE  Y_n(x) itself, errno untouched
//
// HUGE is the SVID's largest single-precision value, FLT_MAX.  In the SVID
// and X/Open modes matherr sees the case first; a non-zero return keeps errno
// as it was, and its retval is the answer.  An unknown code gives a quiet NaN
// and signals nothing.
//
// The mode: the one the calling wrapper read, handed over (handover.h), or,
// for a direct call, one read of _mervo_version.  J_n(x) and Y_n(x) for 138
// and 139: the wrapper's kernel value, handed over; a direct call evaluates
// the kernel.
//
// The order operand n is any double (the wrappers pass an int32 exactly):
// - the sign of 112's limit is that of (-1)^k for k = n truncated towards
//   zero; every double of magnitude 2^53 or more is an even integer, and the
//   infinities and NaN count as even;
// - 138 and 139 outside the SVID modes evaluate the kernel only for an
//   integral n in [-2^31, 2^31); any other order names no jnf or ynf call
//   and gives a quiet NaN, nothing signalled, errno untouched;
// - matherr's arg1 is n itself.  No conversion of n can overflow.
#include <bit>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "besself_internal.h"
#include "besself_mode.h"
#include "handover.h"
#include "mode.h"

namespace besself::detail {
namespace {

enum class fn { j, y };

struct svid_case {
  int type;
  double retval;
  int error;  // the errno value
};

// The order's bits: n = m 2^(biased - 1075) with m the 53-bit significand
// (n finite, nonzero).  Orders are examined through their bits only, so that
// no conversion can overflow and no test raises a flag (a comparison raises
// invalid for a NaN or a signalling NaN; trunc may raise inexact; 32-bit
// PowerPC converts double to int64 in libgcc, with a spurious inexact).
struct order_bits {
  int biased;
  std::uint64_t significand;
  explicit order_bits(double n) noexcept {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(n);
    biased = static_cast<int>((b >> 52) & 0x7ff);
    significand = (b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  }
};

// True when n truncated towards zero is odd (false for inf and NaN).
bool odd_order(double n) noexcept {
  const order_bits o(n);
  if (o.biased < 1023 || o.biased > 1075) return false;  // |n| < 1, |n| >= 2^53, inf, NaN
  return ((o.significand >> (1075 - o.biased)) & 1) != 0;
}

// The sign of the pole's limit: -1 for an odd negative order.
double order_parity_sign(double n) noexcept { return std::signbit(n) && odd_order(n) ? -1.0 : 1.0; }

// n as a kernel's order: an integral double in [-2^31, 2^31), checked on the
// bits (a comparison would raise invalid for a signalling NaN) before the
// conversion, which is then exact and defined.
bool int32_order(double n, int& k) noexcept {
  const std::uint64_t b = std::bit_cast<std::uint64_t>(n);
  const order_bits o(n);
  const bool zero = (b << 1) == 0;
  if (!(o.biased < 1023 + 31 || b == std::bit_cast<std::uint64_t>(-0x1p31))) return false;  // |n| >= 2^31, inf, NaN
  const bool integral = zero || (o.biased >= 1023 && (o.significand & ((std::uint64_t{1} << (1075 - o.biased)) - 1)) == 0);
  if (!integral) return false;
  k = static_cast<int>(n);
  return true;
}

// J_n(x) or Y_n(x) for 138 or 139: handed over by the wrapper, or evaluated
// (x rounded to binary32 in the current mode: exact for a wrapper's x).
double kernel_value(fn f, const handover& h, double n, double x) noexcept {
  if (h.from_wrapper) return h.kernel_value;
  int k;
  if (!int32_order(n, k)) return std::numeric_limits<double>::quiet_NaN();
  const float xf = static_cast<float>(x);
  return f == fn::j ? __ieee754_jnf(k, xf) : __ieee754_ynf(k, xf);
}

double report_svid(fn f, double n, double x, const svid_case& c) noexcept {
  static char jname[] = "jnf";
  static char yname[] = "ynf";
  struct exception exc;
  exc.type = c.type;
  exc.name = f == fn::j ? jname : yname;
  exc.arg1 = n;
  exc.arg2 = x;
  exc.retval = c.retval;
  if (matherr(&exc) == 0) errno = c.error;
  return exc.retval;
}

// The common report first: a wrapper's 138 or 139 outside the SVID modes,
// whose answer is the kernel value it handed over (the same answer as the
// general path below gives, with no other effect but clearing the record).
bool handed_over_value(int code, double n, double x, float& z) noexcept {
  pending_call& p = pending;
  if (!(p.code == code && static_cast<unsigned>(code - 138) <= 1u && p.n == std::bit_cast<std::uint64_t>(n) &&
        p.x == std::bit_cast<std::uint64_t>(x) && p.mode != MERVO_SVID && p.mode != MERVO_XOPEN))
    return false;
  p.code = 0;
  z = p.kernel_value;
  return true;
}

}  // namespace
}  // namespace besself::detail

extern "C" __attribute__((visibility("default"))) double __kernel_standard(double n, double x,
                                                                           int code) noexcept {
  using namespace besself::detail;
  if (float z; handed_over_value(code, n, x, z)) return z;
  const handover h = take_handover(code, n, x);
  const int mode = h.from_wrapper ? h.mode : error_mode();
  const bool svid = mode == MERVO_SVID || mode == MERVO_XOPEN;
  const double huge = mode == MERVO_SVID ? -static_cast<double>(FLT_MAX) : -HUGE_VAL;
  switch (code) {
    case 112:  // ynf(n, +-0)
      if (svid) return report_svid(fn::y, n, x, {DOMAIN, huge, EDOM});
      errno = ERANGE;
      std::feraiseexcept(FE_DIVBYZERO);
      return -order_parity_sign(n) * HUGE_VAL;
    case 113:  // ynf(n, x < 0)
      if (svid) return report_svid(fn::y, n, x, {DOMAIN, huge, EDOM});
      errno = EDOM;
      std::feraiseexcept(FE_INVALID);
      return std::numeric_limits<double>::quiet_NaN();
    case 138:  // jnf(n, |x| > limit)
      if (svid) return report_svid(fn::j, n, x, {TLOSS, 0.0, ERANGE});
      return kernel_value(fn::j, h, n, x);
    case 139:  // ynf(n, x > limit)
      if (svid) return report_svid(fn::y, n, x, {TLOSS, 0.0, ERANGE});
      return kernel_value(fn::y, h, n, x);
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}
