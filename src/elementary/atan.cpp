// atan (DLMF 4.24.3 for the series, 4.24.15 for the addition formula).
#include "elementary/constants.h"
#include "elementary/elementary.h"

namespace besself::detail {
namespace {

using elem::kAtanEighths;
using elem::kInvOdd;

// atan t = t sum_{j=0}^{13} (-1)^j t^(2j)/(2j+1) for |t| <= 1/16 (w = t^2
// <= 2^-8; truncation < 2^-116 relative).  Horner errs by < 8.3u^2 relative,
// w by 5u^2 times 0.004, the product by 5u^2: < 14u^2.
dd atan_small(dd t) noexcept {
  dd v = -(t * t);
  dd p = kInvOdd[13];
  for (int j = 12; j >= 0; --j) p = p * v + kInvOdd[j];
  return t * p;
}

// atan a for 0 <= a <= 1: with c = k/8 the nearest eighth, atan a =
// atan c + atan t, t = (a - c)/(1 + a c), |t| <= 1/16.  a_hi - c is exact
// (Sterbenz), 1 + a c costs 2u^2 + 2u^2, the quotient 16u^2: t is good to
// 20u^2, atan t to 34u^2.  |atan t| <= result and atan c <= 2 result (the
// worst case is k = 1, a = 1/16), the table entry is good to u^2/2: with
// the final sum < 34 + 1 + 3 = 38u^2 = 2^-100.7.
dd atan_unit(dd a) noexcept {
  // k = nearest integer to 8 a_hi; 8 a_hi and its fractional part are exact.
  double a8 = a.hi * 8.0;
  int k = static_cast<int>(a8);
  if (a8 - k >= 0.5) ++k;
  if (k == 0) return atan_small(a);
  double c = k * 0.125;
  dd num = two_sum(a.hi - c, a.lo);
  dd den = a * c + 1.0;
  return kAtanEighths[k] + atan_small(num / den);
}

}  // namespace

// For |x| > 1: atan |x| = pi/2 - atan(1/|x|); 1/|x| costs 16u^2, the
// subtraction 3u^2, and atan(1/|x|) <= pi/4 <= the result: < 38 + 16 + 3 +
// 1 = 58u^2 = 2^-100.1 relative.
dd atan(dd x) noexcept {
  // Below 2^-500, atan x = x (1 - x^2/3 + ...) rounds to x within 2^-1000.
  if (std::fabs(x.hi) < 0x1p-500) return x;
  bool negative = x.hi < 0;
  dd a = negative ? -x : x;
  dd y;
  if (a.hi <= 1.0) {
    y = atan_unit(a);
  } else {
    dd pio2{elem::kPio2[0], elem::kPio2[1]};
    y = a.hi < 0x1p1000 ? pio2 - atan_unit(1.0 / a) : pio2 - dd(1.0 / a.hi);
  }
  return negative ? -y : y;
}

double atan(double x) noexcept { return to_double(atan(dd(x))); }

}  // namespace besself::detail
