// __ieee754_ynf: Y_n(x) correctly rounded, for every int32 n and binary32 x.
//
// Y_n is real for x > 0 only.  Y_{-n} = (-1)^n Y_n (DLMF 10.4.1); the sign is
// applied to the approximation before rounding.  Y_n(0+) is -inf for n >= 0
// and for even n, +inf for odd negative n (DLMF 10.7.4 with the symmetry).
#include <cmath>
#include <cstdint>

#include "besself_internal.h"
#include "bessel/methods.h"
#include "fp/special.h"
#include "fp/ziv.h"
#include "kernels/order.h"

namespace besself::detail {
namespace {

approx y_fast(std::uint32_t nu, double x) noexcept {
  approx a;
  if (nu >= kAsymptoticMinOrder && y_large_fast(nu, x, a)) return a;
  if (nu <= kRecurrenceMaxOrder) return y_small_fast(nu, x);
  return a;  // above kRecurrenceMaxOrder y_large_fast always answers
}

}  // namespace
}  // namespace besself::detail

extern "C" __attribute__((visibility("default"))) float __ieee754_ynf(int n, float x) noexcept {
  using namespace besself::detail;
  if (std::isnan(x)) return x + x;
  const std::uint32_t nu = order_magnitude(n);
  const bool negative = n < 0 && (nu & 1) != 0;
  if (x == 0.0f) return pole(!negative);
  if (x < 0.0f) return invalid_nan();  // also -inf
  if (std::isinf(x)) return 0.0f;      // Y_n(+inf) = +0
  const double xd = x;
  const double s = negative ? -1.0 : 1.0;
  return ziv_round(
      [&] {
        approx a = y_fast(nu, xd);
        return approx{s * a.v, a.err};
      },
      // Slow paths: the large-order expansions where they reach double-double
      // accuracy (cheap), then the recurrences for orders they cover.
      [&](approx_dd& out) {
        if (nu < kAsymptoticMinOrder || !y_large_slow(nu, xd, out)) return false;
        if (s < 0) out.v = -out.v;
        return true;
      },
      [&](approx_dd& out) {
        if (nu > kRecurrenceMaxOrder) return false;
        out = y_small_slow(nu, xd);
        if (s < 0) out.v = -out.v;
        return true;
      });
}
