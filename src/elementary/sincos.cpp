// SPDX-License-Identifier: MIT
// sin and cos: Taylor series (DLMF 4.19.1, 4.19.2) in double-double and
// minimax polynomials in binary64 on the reduced argument, quadrant from
// rem_pio2.
#include <cmath>

#include "fp/constants.h"
#include "elementary/elementary.h"
#include "elementary/polys.h"
#include "elementary/series.h"
#include "fp/poly.h"

namespace besself::detail {
namespace {


// With h = r/2 (|h| <= 0.4, u = h^2 <= 0.16): sin h = h sum_{j=0}^{11}
// (-u)^j/(2j+1)!, cos h = sum_{j=0}^{11} (-u)^j/(2j)!; the first omitted
// terms are below 0.16^12/25! < 2^-115 and 0.16^12/24! < 2^-111.  The terms
// from j = 7 (sin, < 2^-58.8) and j = 8 (cos, < 2^-65.4) on are summed in
// binary64 (elem::series: 2^-107).  Horner in double-double: each step
// p <- p v + c costs at most 6.3u^2 |p v + c| (elem::mul_add; u = 2^-53
// here), and the error of step j is multiplied by u^j afterwards: < 8.3u^2 for the
// sine polynomial (>= 0.97), < 8.7u^2 for the cosine one (>= 0.92); u
// itself (5u^2) enters with weights 0.03 and 0.09, the product h S 5u^2:
// sin h to 14u^2, cos h to 10.5u^2 relative.  Then sin r = 2 sin h cos h
// (one product, 5u^2): < 29.5u^2 = 2^-101.1; cos r = 1 - 2 sin^2 h, where
// 2 sin^2 h <= 0.303 and cos r >= 0.69: (2 * 14 + 5) u^2 * 0.44 + 2u^2
// < 16.5u^2 = 2^-102.
void sincos_dd(dd r, dd& s, dd& c) noexcept {
  if (std::fabs(r.hi) < 0x1p-500) {  // sin r = r, cos r = 1 within 2^-1000 (and r/2 could underflow)
    s = r;
    c = dd(1.0);
    return;
  }
  dd h{r.hi * 0.5, r.lo * 0.5};
  dd v = -(h * h);
  dd sh = h * elem::series(v, 12, 7, [](int j) { return kInvFactorial[2 * j + 1]; });
  dd ch = elem::series(v, 12, 8, [](int j) { return kInvFactorial[2 * j]; });
  dd sc = sh * ch;
  dd s2 = sh * sh;
  s = {2.0 * sc.hi, 2.0 * sc.lo};
  c = 1.0 - dd{2.0 * s2.hi, 2.0 * s2.lo};
}

// sin and cos of r = rh + rl, |rh| <= 0.8, |rl| <= 2^-53 |rh| (rl = 0 for a
// binary64 argument), in binary64.  Errors in units of u = 2^-53:
// sin = rh + t, t = rh z P(z) + rl (1 - z/2), z = rh^2: |t| <= 0.107 |rh|
// (+ the rl part); z, rh z, Horner and the product err by < 4u |t|, the
// dropped rl r^4/24 by 0.02u |rh|, the sum inside t by u |t|, and the final
// sum by u |sin|; with |rh| <= 1.115 |sin r| and the polynomial's 2^-60.8:
// |error| < 1.63u |sin r|.
// cos = w + (e + z^2 Q(z) - rh rl) with w = 1 - z/2 rounded and e = (1 - w)
// - z/2 its exact rounding error (Fast2Sum, as 1 >= z/2).  z errs by u z, i.e. u z/2 <= 0.32u absolute; the
// tail, below 2^-53 + z^2/24 <= 0.018, costs < 3u times that; the final sum
// u |cos|; cos r >= 0.69 and the polynomial's 2^-59.9: |error| < 1.56u |cos r|.
// Both: relative error < 1.63u = 2^-52.29.
void sincos_poly(double rh, double rl, double& s, double& c) noexcept {
  double z = rh * rh;
  double hz = 0.5 * z;
  double ps = horner(z, elem::kSinPoly);
  s = rh + ((rh * z) * ps + (rl - hz * rl));
  double pc = horner(z, elem::kCosPoly);
  double w = 1.0 - hz;
  double e = (1.0 - w) - hz;
  c = w + ((e + (z * z) * pc) - rh * rl);
}

// (sin, cos)(k pi/2 + r) from (s, c) = (sin, cos)(r), without branches on
// k (which is unpredictable): swap for odd k, then the signs.
constexpr double kSign[4] = {1.0, 1.0, -1.0, -1.0};

void apply_quadrant(int k, double& s, double& c) noexcept {
  bool odd = (k & 1) != 0;
  double a = odd ? c : s, b = odd ? s : c;
  s = a * kSign[k & 3];
  c = b * kSign[(k + 1) & 3];
}

void apply_quadrant(int k, dd& s, dd& c) noexcept {
  bool odd = (k & 1) != 0;
  dd a = odd ? c : s, b = odd ? s : c;
  double sa = kSign[k & 3], sb = kSign[(k + 1) & 3];
  s = {a.hi * sa, a.lo * sa};
  c = {b.hi * sb, b.lo * sb};
}

}  // namespace

// Slow path only: cold, built for size.
[[gnu::cold]] void sincos_reduced(dd r, dd& s, dd& c) noexcept { sincos_dd(r, s, c); }

void sincos_reduced(double r, double& s, double& c) noexcept { sincos_poly(r, 0.0, s, c); }
void sincos_reduced(dd r, double& s, double& c) noexcept { sincos_poly(r.hi, r.lo, s, c); }

// The reduction's relative error 2^-100 adds nothing visible to 2^-52.29.
void sincos(double x, double& s, double& c) noexcept {
  dd r;
  int k = rem_pio2(x, r);
  sincos_poly(r.hi, r.lo, s, c);
  apply_quadrant(k, s, c);
}

void sincos(dd x, dd& s, dd& c) noexcept {
  dd r;
  int k = rem_pio2(x, r);
  sincos_dd(r, s, c);
  apply_quadrant(k, s, c);
}

}  // namespace besself::detail
