// SPDX-License-Identifier: MIT
// Rigorous a-priori facts about J_nu and Y_nu that the recurrence methods
// base their start indices, early returns and error bounds on.
//
// (F1) Nicholson's formula (DLMF 10.9.30), M_nu^2(x) = J^2 + Y^2 =
//      (8/pi^2) int_0^inf K_0(2x sinh t) cosh(2 nu t) dt: M_nu(x) increases
//      with nu.  (DLMF 10.18(ii)): x M_nu^2(x) decreases in x for nu > 1/2
//      and increases to 2/pi for nu = 0.  Hence for 1 <= k <= x
//        W_k(x) := (pi x/2) M_k(x)^2 <= (pi k/2) M_k(k)^2 <= 1.3 k^(1/3),
//      and (pi x/2) M_0(x)^2 <= 1.  The last step, W_k(k) <= 1.3 k^(1/3):
//      in Nicholson's formula at x = k, K_0(y) <= sqrt(pi/(2y)) e^-y
//      (cosh u >= 1 + u^2/2 in K_0(y) = int_0^inf e^(-y cosh u) du),
//      sinh t >= t and sinh t - t >= t^3/6 give, with cosh(2kt) =
//      (e^(2kt) + e^(-2kt))/2,
//        M_k(k)^2 <= (8/pi^2) sqrt(pi/(4k)) (1/2) [int_0^inf t^(-1/2)
//                    e^(-k t^3/3) dt + int_0^inf t^(-1/2) e^(-4kt) dt]
//                  = (8/pi^2) sqrt(pi/(4k)) (1/2) [(3/k)^(1/6) G(1/6)/3
//                    + sqrt(pi/(4k))],
//      so W_k(k) <= c k^(1/3) + 1/2 with c = 3^(-5/6) G(1/6) / sqrt(pi)
//      < 1.2571639 (the exact limit of W_k(k) / k^(1/3), DLMF 10.19.8):
//      below 1.3 k^(1/3) for k >= 1591 (0.5 <= 0.0428 k^(1/3)).  For
//      every k <= 1600 MPFR checks W_k(k) <= 1.3 k^(1/3) itself (largest
//      ratio 0.971, at k = 1; tests/small_order).
// (F2) Wronskian (DLMF 10.5.2): J_{k+1} Y_k - J_k Y_{k+1} = 2/(pi x).
// (F3) No zeros in (0, nu] (DLMF 10.21.3): J_k(x) > 0 and Y_k(x) < 0 for
//      k >= x.  With the recurrence J_k + J_{k+2} = (2(k+1)/x) J_{k+1} the
//      ratio r_k = J_{k+1}/J_k = 1/(2(k+1)/x - r_{k+1}) lies in (0, 1) for
//      k + 1 > x (downward induction from r_K -> 0), so r_k < 1/(c - 1) and,
//      one level further down the continued fraction,
//        J_{k+1}(x) / J_k(x) <= 1 / (2(k+1)/x - x/(2(k+2) - x))   for k + 1 > x.
// (F4) Siegel's bound (DLMF 10.14.5): 0 < J_nu(nu z) <= exp(nu f(z)) for
//      0 < z <= 1, f(z) = ln z + sqrt(1 - z^2) - ln(1 + sqrt(1 - z^2)).
// (F5) Past the turning point, for 0 < x < 1000 and m = floor(x):
//        P_k := (pi x/2) J_k-1 |Y_k| <= W(x) = 1.3 max(1, x)^(1/3)
//               (<= amplification(x))                 for every k >= m + 2,
//        J_k <= |Y_k|, and |Y_k| does not decrease,   for every k >= m + 1.
//      Proof.  For k > x, J_k > 0 and Y_k < 0 (F3).  F2 at order k - 1
//      gives P_k = 1 + (pi x/2) J_k |Y_k-1| exactly, hence the recursion
//        P_k = 1 + q_k P_k-1,   q_k = J_k / J_k-2 = r_k-1 r_k-2.
//      The ratios r_j = J_j+1/J_j lie in (0, 1) and decrease for j >= m + 1:
//      from r_j = 1/(c_j - r_j+1), c_j = 2(j+1)/x, the differences
//      d_j = r_j - r_j+1 satisfy d_j = r_j r_j+1 (2/x + d_j+1), so
//      d_j = (2/x) sum_{i>=j} prod_{l=j..i} r_l r_l+1 > 0 (the remainder
//      prod r_l r_l+1 d_j+N vanishes as r_l -> 0).  So q_k does not
//      increase for k >= m + 3, and if (a) P_m+2 <= W and
//      (b) q_m+3 <= 1 - 1/W, then by induction P_k+1 = 1 + q_k+1 P_k <=
//      1 + (1 - 1/W) W = W for every k >= m + 2.  Likewise with
//      s_j = Y_j+1/Y_j = c_j-1 - 1/s_j-1 (DLMF 10.6.1): if (d) s_m+1 >= 1,
//      then s_j >= 2 - 1 = 1 for all j > m + 1 (c_j-1 > 2), so |Y_k| does
//      not decrease while J_k does, and (c) J_m+1 <= |Y_m+1| carries over
//      to every k >= m + 1.
//      For 1/2 <= x < 1000 a verified computation proves (a)-(d)
//      (tools/recurrence/verify_past_turning.c: Arb balls at the end
//      points of 8003 boxes covering [1/2, 1000), monotonicity in x in
//      between; largest P_m+2 / W over a box 0.9996 at m = 0, the true
//      maximum 0.878 at x = 1; q_m+3 at most 0.897 (1 - 1/W), J_m+1 at
//      most 0.5773 |Y_m+1|, |Y_m+1| at most 0.930 |Y_m+2|).
//      For 0 < x <= 1/2, analytically: DLMF 10.8.2 (ln(x/2) + gamma < 0,
//      0 < J_0 <= 1, the series after it alternating with decreasing terms
//      in [0, x^2/4]) gives 0 < -Y_0 <= (2/pi)(ln(2/x) - gamma), and with
//      J_1 <= x/2 (10.14.4) P_1 = 1 + (pi x/2) J_1 |Y_0| <= 1 + (x^2/2)
//      (ln(2/x) - gamma) <= 1.1012; r_j < 1/(c_j - 1) (F3) gives r_0 <= 1/3,
//      r_j <= 1/7 (j >= 1), so q_k <= 1/21 and P_k <= 1 + 1.1012/21 for
//      every k >= 2: P_k <= 1.1012 < 1.3.  Also P_k >= 1, so |Y_k| =
//      2 P_k / (pi x J_k-1) >= 2/(pi x) > 1 >= J_k for k >= 1.
#pragma once

#include <cstdint>

#include "bessel/recurrence_tables.h"
#include "elementary/elementary.h"
#include "fp/constants.h"
#include "fp/bits.h"

namespace besself::detail::small_order {

// ceil(t^(1/3)) for 0 <= t <= 2^30, as a double.
inline double cbrt_up(double t) noexcept {
  double c = 1.0;
  while (c * c * c < t) c += 1.0;
  return c;
}

// Upper bound of the amplification W = max (pi x/2) M_k^2 over 1 <= k <= kmax
// (F1); kmax is the largest order at or below x that a recurrence visits.
inline double amplification(double kmax) noexcept {
  return 1.3 * cbrt_up(kmax < 1.0 ? 1.0 : kmax);
}

// Upper bound of M_n(x) for n <= x, x > 0 (F1): M_n^2 <= 2 W/(pi x).
// 2 * 1.3/pi = 0.82761 < 0.83; 2/pi < kTwoOverPiUp.
inline double envelope_bound(std::uint32_t n, double x) noexcept {
  double w = n == 0 ? kTwoOverPiUp : 0.83 * cbrt_up(n);
  return std::sqrt(w / x) * (1.0 + 0x1p-50);
}

// Upper bound of ln J_n(x) for 0 < x < n (F4), or +0 when no useful bound:
// n f(z) with z = x/n rounded up (f increases).  For z >= 1/8 f is bounded
// by the tangents of kSiegelTangent (they exceed f by <= f''(z) 2^-13 <=
// 2^-7 there); below, s - ln(1 + s) with s = sqrt(1 - z^2) increases in s,
// so f(z) <= ln z + 1 - ln 2 < ln z + 0.30686 (excess <= z^2/4 <= 2^-8),
// with ln z from the library's log (relative error <= 2^-51).
inline double log_siegel_bound(std::uint32_t n, double x) noexcept {
  double z = (x / n) * (1.0 + 0x1p-52);
  double f;
  if (z >= 1.0) return 0.0;
  if (z < 0.125) {
    double l = detail::log(z);
    f = l + std::fabs(l) * 0x1p-50 + 0.30686;
  } else {
    int i = static_cast<int>(z * 64.0);
    const tangent& t = kSiegelTangent[i];
    double d = z - i * 0x1p-6;  // exact (Sterbenz)
    f = t.f + t.d * d;
    f += (std::fabs(t.f) + t.d * d) * 0x1p-50;
  }
  double b = n * f;
  return b + std::fabs(b) * 0x1p-50;
}

// H_j = 1 + 1/2 + ... + 1/j <= 1 + ln j <= 1 + 0.7 * bit_length(j).
inline double harmonic_bound(std::uint32_t j) noexcept {
  int bits = 0;
  while (j >> bits) ++bits;
  return 1.0 + 0.7 * bits;
}

}  // namespace besself::detail::small_order
