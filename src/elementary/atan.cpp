// SPDX-License-Identifier: MIT
// atan (DLMF 4.24.3 for the series, 4.24.15 for the addition formula).
#include "fp/constants.h"
#include "elementary/elementary.h"
#include "elementary/polys.h"
#include "elementary/series.h"
#include "fp/poly.h"

namespace besself::detail {
namespace {


// atan t = t sum_{j=0}^{13} (-1)^j t^(2j)/(2j+1) for |t| <= 1/16 (w = t^2
// <= 2^-8; truncation < 2^-116 relative; the terms from j = 7 on, < 2^-59.9,
// in binary64 by elem::series: 2^-107).  Horner errs by < 8.8u^2 relative,
// w by 5u^2 times 0.004, the product by 5u^2: < 14u^2.
dd atan_small(dd t) noexcept {
  dd v = -(t * t);
  dd p = elem::series(v, 14, 7, [](int j) { return kInvOdd[j]; });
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
    dd pio2 = kPiOver2;
    y = a.hi < 0x1p1000 ? pio2 - atan_unit(1.0 / a) : pio2 - dd(1.0 / a.hi);
  }
  return negative ? -y : y;
}

namespace {

// atan b = hi + lo for 0 <= b <= 1 in binary64, |lo| <= 2^-52 |hi| + |t|/300.
// Below 1/12, t = b; else t = (b - c)/(1 + b c) with c = k/8 the nearest
// eighth: b - c is exact (Sterbenz), 1 + b c and the quotient give t to 2.5u
// relative (u = 2^-53) and |t| <= 1/16.  atan t = t + t^3 A(t^2) (|t| <=
// 0.0834, 2^-55.7); atan c + t is formed exactly by two_sum and the rest,
// below 0.0013 |t| + 2^-53, is added in the low word.  |atan t| <= 0.496
// (hi + lo) (worst at b = 1/12, k = 1), so the error of hi + lo is below
// (2.5 * 0.5 + 0.01 + 0.04)u = 1.3u relative.
void atan_core(double b, double& hi, double& lo) noexcept {
  if (b < 0x1.5555555555555p-4) {  // 1/12
    hi = b;
    double z = b * b;
    lo = (b * z) * horner(z, elem::kAtanPoly);
    return;
  }
  double b8 = b * 8.0;
  int k = static_cast<int>(b8);
  if (b8 - k >= 0.5) ++k;
  double c = k * 0.125;
  double t = (b - c) / (1.0 + b * c);
  double z = t * t;
  dd s = two_sum(kAtanEighths[k].hi, t);
  hi = s.hi;
  lo = s.lo + ((t * z) * horner(z, elem::kAtanPoly) + kAtanEighths[k].lo);
}

}  // namespace

// |x| <= 1: hi + lo rounded once: < 2.3u.  |x| > 1: pi/2 - atan(1/|x|),
// 1/|x| to u relative (so atan(1/|x|) to u/2 absolute), pi/2 - hi exact by
// fast_two_sum, result >= pi/4 >= atan(1/|x|): < (1.3 + 0.64 + 1)u + the
// polynomial < 3u = 2^-51.4 relative.  Below 2^-27, atan x = x (1 - x^2/3 +
// ...) rounds to x within 2^-55.6.
double atan(double x) noexcept {
  double ax = std::fabs(x);
  if (ax < 0x1p-27) return x;
  double y;
  if (ax <= 1.0) {
    double hi, lo;
    atan_core(ax, hi, lo);
    y = hi + lo;
  } else if (ax <= 0x1.fffffffffffffp+1023) {
    double hi, lo;
    atan_core(1.0 / ax, hi, lo);
    dd d = fast_two_sum(kPiOver2.hi, -hi);
    y = d.hi + ((d.lo + kPiOver2.lo) - lo);
  } else {
    y = ax == ax ? kPiOver2.hi : ax;  // inf, NaN
  }
  return x < 0 ? -y : y;
}

}  // namespace besself::detail
