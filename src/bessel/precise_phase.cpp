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
// B and its bound come from debye_big_b_precise (precise_geometry.cpp):
// |error of B| <= 2^-138 (|d| + |nat|).  Then:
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

phase debye_phase_precise(std::uint32_t nu, double x) noexcept {
  const big_b_td bb = debye_big_b_precise(nu, x);
  const td& big_b = bb.b;
  const bool quarter = bb.quarter;
  const double b_err = bb.err;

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
