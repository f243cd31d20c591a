// SPDX-License-Identifier: MIT
// The Debye phase for x > nu with B in triple-double (bessel/geometry.h):
// theta = nu (T - atan T) = x + B - [T > 1] nu pi/2, where
//   B = d - nu atan T (T <= 1),  B = d + nu atan(1/T) (T > 1),
//   d = sqrt(x^2 - nu^2) - x = -nu^2 / (s + x),  s = nu T = sqrt(x^2 - nu^2),
// as in make_geometry, whose double-double B errs by about nu 2^-100
// (|B| reaches 1.8 nu).  Here every step is triple-double (fp/td.h), x is
// reduced exactly as before and B by a three-word pi/2, so the angle errs by
// about 2^-100 whatever nu.
//
// Budget (relative errors unless said; td.h's operation bounds):
//  - s^2 = (x - nu)(x + nu): both factors exact (two_sum), one mul: 2^-151;
//    s = sqrt: 2^-144 + 2^-152 < 2^-143.9.
//  - a = T or 1/T (s / nu or nu / s): one division, 2^-143 + 2^-143.9 < 2^-142.
//  - d: s + x adds 2^-153 to s's 2^-143.9 (weighted by s / (s + x) <= 1),
//    the division 2^-143: < 2^-142.
//  - atan(a), 0 < a <= 1 (atan_td): below 2^-139 plus a's relative error
//    (atan's relative condition number a / ((1 + a^2) atan a) is <= 1).
//  - nat = nu atan(a): 2^-151 more; B = d -+ nat: 2^-153 (|d| + |nat|).
//   => |error of B| <= 2^-138 (|d| + |nat|).
//  - Reduction B - k_B P, P the three-word pi/2 (|pi/2 - P| < 2^-163.9):
//    the mul and the add 2^-150 |B|, the constant |k_B| 2^-163.9, and the
//    rounding to double-double of |r2| <= 0.8, 2^-105.
// The angle's error adds rem_pio2's for x (2^-100 |r1|); phase_of_parts
// then adds the double-double sine and cosine (2^-97) and the final
// rotation.
#include <cmath>
#include <cstdint>

#include "bessel/geometry.h"
#include "elementary/elementary.h"
#include "fp/td.h"

namespace besself::detail::large_order {
namespace {

// pi/2 in three words (MPFR: the remainder is 5.6 10^-50 < 2^-163.9).
constexpr td kPiOver2Td{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110};

// atan(a) for 0 < a <= 1, relative error below 2^-139 (plus a's own).
// Three halvings a -> a / (1 + sqrt(1 + a^2)) (atan a = 2 atan of that):
// each is a mul, two adds, a sqrt and a division, below 2^-142.4 new
// relative error (the division's 2^-143 and the root's 2^-144 weighted by
// at most 0.6 dominate), and has relative condition number <= 1; the result
// u <= tan(pi/32) < 0.0985.  Then atan u = u sum_{k<=23} (-u^2)^k / (2k+1):
// the tail is below u^48 / 49 < 2^-160 of the sum; the coefficients
// (divisions, 2^-143 each) weighted by u^2k contribute 2^-142.9, the Horner
// steps (mul and add, no cancellation: the sum exceeds 1 - u^2/3) 2^-150
// each against the partial sum, the final product 2^-151: u S errs by less
// than 2^-142.8 beyond u's 3 2^-142.4 = 2^-140.8.  Total below 2^-140.4.
td atan_td(td a) noexcept {
  const td one{1.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) a = a / (one + sqrt(one + a * a));
  const td u2 = a * a;
  td r = one / td{47.0, 0.0, 0.0};
  for (int k = 22; k >= 0; --k) r = r * (-u2) + one / td{2.0 * k + 1.0, 0.0, 0.0};
  const td at = a * r;
  return {8.0 * at.a, 8.0 * at.b, 8.0 * at.c};
}

}  // namespace

phase debye_phase_precise(std::uint32_t nu, double x) noexcept {
  const double nd = nu;
  const td s = sqrt(to_td(two_sum(x, -nd)) * to_td(two_sum(x, nd)));
  // T > 1 by the leading word: near T = 1 either identity holds, and atan_td
  // takes an a slightly above 1 as well.
  const bool quarter = s.a > nd;
  const td a = quarter ? td{nd, 0.0, 0.0} / s : s / td{nd, 0.0, 0.0};
  const td nat = atan_td(a) * nd;
  const td d = -(to_td(two_prod(nd, nd)) / (s + td{x, 0.0, 0.0}));
  const td big_b = quarter ? d + nat : d - nat;
  const double b_err = 0x1p-138 * (magnitude(d) + magnitude(nat));

  // B = k_B pi/2 + r2.  |B| < 1.8 nu < 2^32: k_B fits 33 bits.
  const double kb = std::nearbyint(big_b.a * 0x1.45f306dc9c883p-1);
  const dd r2 = to_dd(big_b - kPiOver2Td * kb);
  const double red_err = 0x1p-150 * std::fabs(big_b.a) + std::fabs(kb) * 0x1p-163 + 0x1p-105;

  dd r1;
  const int kx = rem_pio2(x, r1);  // x exact: 2^-100 |r1|
  const long long kbi = static_cast<long long>(kb);
  const int k = static_cast<int>((kx + (kbi & 3) - (quarter ? static_cast<long long>(nu & 3u) : 0)) & 3);
  const double err = b_err + red_err + 0x1p-100 * std::fabs(r1.hi) + 0x1p-159;
  return phase_of_parts(r1, true, r2, k, err, false);
}

}  // namespace besself::detail::large_order
