// sin and cos: Taylor series (DLMF 4.19.1, 4.19.2) in double-double and
// minimax polynomials in binary64 on the reduced argument, quadrant from
// rem_pio2.
#include "elementary/constants.h"
#include "elementary/elementary.h"
#include "elementary/polys.h"
#include "fp/poly.h"

namespace besself::detail {
namespace {

using elem::kInvFactorial;

// sin r = r sum_{j=0}^{14} (-1)^j u^j/(2j+1)!, cos r = sum_{j=0}^{15}
// (-1)^j u^j/(2j)!, u = r^2 <= 0.64.  Truncation: the first omitted terms
// are below 0.64^15/31! < 2^-121 and 0.64^16/32! < 2^-127 (relative to
// sin r / r >= 0.89 and cos r >= 0.69).  Horner in double-double: each step
// p <- p u + c costs at most 5u^2 |p u| + 3u^2 |p u + c| (u = 2^-53 here),
// and the error of step j is multiplied by u^j afterwards, so the sums of the
// partial magnitudes, <= 1.12 (sin) and <= 1.35 (cos), bound the total:
// < 9u^2 for the sine polynomial, < 11u^2 for the cosine one, plus 5u^2 for
// u itself times |dS/du| u / S <= 0.12 (sin), 0.5 (cos), plus 5u^2 for the
// final product r S.  Relative: < (9 + 0.6 + 5)/0.89 u^2 < 17u^2 for sin,
// < (11 + 2.5)/0.69 u^2 < 20u^2 for cos; both < 2^-101.6.
void sincos_dd(dd r, dd& s, dd& c) noexcept {
  dd u = r * r;
  dd v = -u;
  dd ps = kInvFactorial[29];
  for (int j = 13; j >= 0; --j) ps = ps * v + kInvFactorial[2 * j + 1];
  dd pc = kInvFactorial[30];
  for (int j = 14; j >= 0; --j) pc = pc * v + kInvFactorial[2 * j];
  s = r * ps;
  c = pc;
}

// sin and cos of r = rh + rl, |rh| <= 0.8, |rl| <= 2^-53 |rh| (rl = 0 for a
// binary64 argument), in binary64.  Errors in units of u = 2^-53:
// sin = rh + t, t = rh z P(z) + rl (1 - z/2), z = rh^2: |t| <= 0.107 |rh|
// (+ the rl part); z, rh z, Horner and the product err by < 4u |t|, the
// dropped rl r^4/24 by 0.02u |rh|, the sum inside t by u |t|, and the final
// sum by u |sin|; with |rh| <= 1.115 |sin r| and the polynomial's 2^-60.8:
// |error| < 1.63u |sin r|.
// cos = w + (e + z^2 Q(z) - rh rl) with w = 1 - z/2 rounded and e = (1 - w)
// - z/2 its exact rounding error (1 - w is exact by Sterbenz, and so is the
// second subtraction).  z errs by u z, i.e. u z/2 <= 0.32u absolute; the
// tail, below 2^-53 + z^2/24 <= 0.018, costs < 3u times that; the final sum
// u |cos|; cos r >= 0.69 and the polynomial's 2^-59.9: |error| < 1.56u |cos r|.
// Both: relative error < 2^-52.29.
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

void sincos_reduced(dd r, dd& s, dd& c) noexcept { sincos_dd(r, s, c); }

void sincos_reduced(double r, double& s, double& c) noexcept { sincos_poly(r, 0.0, s, c); }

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
