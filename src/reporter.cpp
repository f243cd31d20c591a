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
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "besself_internal.h"
#include "besself_mode.h"
#include "kernel_value.h"
#include "mode.h"

namespace besself::detail {
namespace {

enum class fn { j, y };

struct svid_case {
  int type;
  double retval;
  int error;  // the errno value
};

double order_parity_sign(double n) noexcept {
  // n is an integer in [-2^31, 2^31); odd negative orders flip the sign.
  // int32, not int64: 32-bit PowerPC converts double to int64 in libgcc,
  // which raises a spurious inexact flag for |n| < 2^32.
  auto k = static_cast<std::int32_t>(n);
  return (k < 0 && (k & 1) != 0) ? -1.0 : 1.0;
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

}  // namespace
}  // namespace besself::detail

extern "C" __attribute__((visibility("default"))) double __kernel_standard(double n, double x,
                                                                           int code) noexcept {
  using namespace besself::detail;
  const int mode = error_mode();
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
      if (float z; take_kernel_value(code, n, x, z) && !svid) return z;
      if (svid) return report_svid(fn::j, n, x, {TLOSS, 0.0, ERANGE});
      return __ieee754_jnf(static_cast<int>(n), static_cast<float>(x));
    case 139:  // ynf(n, x > limit)
      if (float z; take_kernel_value(code, n, x, z) && !svid) return z;
      if (svid) return report_svid(fn::y, n, x, {TLOSS, 0.0, ERANGE});
      return __ieee754_ynf(static_cast<int>(n), static_cast<float>(x));
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}
