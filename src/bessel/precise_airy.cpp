// SPDX-License-Identifier: MIT
// Ai, Ai' or Bi, Bi' in triple-double, for the last method's uniform
// expansion (precise_sums.cpp): airy.cpp's Taylor recurrence from the
// nearest even centre c, |c| <= 32, |h| = |t - c| <= 1 (|t| <= 33),
// the centre's values from kAiryTable's double-double and kAiryThird's third
// word (within 2^-158, Arb), every step in triple-double.
//
// Budget.  ab_k is the recurrence a_(k+2) = (c a_k + a_(k-1)) / ((k+1)(k+2))
// run on |a_0|, |a_1|, |c| in binary64, inflated by 2^-50 per step; T_k =
// ab_k |h|^k (h's magnitude inflated by 2^-50) and D_k = k ab_k |h|^(k-1),
// S = sum T_k, S' = sum D_k over the terms kept.
//  - One step (a product by the binary64 c, a sum, a division by the exact
//    integer (k+1)(k+2)) errs by at most 2^-142.9 of ab_(k+2) beyond the
//    errors carried from a_k, a_(k-1), which the step passes on with weights
//    summing to ab_(k+2) / max(ab_k, ab_(k-1)) of their relative bounds: by
//    induction a_k is within (k + 1) 2^-142.9 ab_k (the table's 2^-158
//    included).  h^k adds k 2^-151, the products by h^k and by k 2^-151 each,
//    and the K sums 2^-153 of S (or S'): at most (K + 2) 2^-142 S and
//    (K + 2) 2^-142 S'.
//  - Truncation after K >= 40: with |c| h^2 <= 32.01 and |h|^3 <= 1.01,
//    T_(k+2) <= (32.01 T_k + 1.01 T_(k-1)) / ((k+1)(k+2)) <= 0.0192 of
//    max(T_k, T_(k-1)) for k >= 40, and D_(k+2) <= (32.01 D_k / k + 1.01
//    D_(k-1) / (k-1)) / (k+1) <= 0.0202 of max(D_k, D_(k-1)).  With the two
//    first omitted terms formed, M their maximum with the last kept one,
//    every later term is below 0.0202 M and each group of three shrinks by
//    that factor: the tail is below T_(K+1) + T_(K+2) + 0.07 M (D likewise).
//  - h = t - c in triple-double: 2^-153 (|t| + |c|) absolute, which moves
//    the value by at most S' of it and the derivative (y'' = t y) by
//    (|t| + 1) S of it.
// K: the first k >= 40 at which T_k and the two before are at most 2^-140 S
// and the same for D and S' (with c = 0 every third term vanishes), at most
// 120 (about 70 terms at |c| = 32, |h| = 1).
#include <cmath>

#include "bessel/airy.h"
#include "bessel/airy_table.h"
#include "bessel/airy_third.h"
#include "bessel/precise_ops.h"

namespace besself::detail::large_order {

using namespace tdo;

void airy_pair_td(const td& t, bool bi, bounded<td>& y, bounded<td>& dy) noexcept {
  double c = 2.0 * std::nearbyint(0.5 * t.a);
  c = std::fmin(32.0, std::fmax(-32.0, c));
  const int i = (static_cast<int>(c) + 32) / 2;
  const td h = add(t, tdv(-c));
  const double ah = magnitude(h) * (1 + 0x1p-50);
  const double h_err = 0x1p-153 * (std::fabs(t.a) + std::fabs(c)) * (1 + 0x1p-40);
  const int f = bi ? 2 : 0;
  const auto entry = [&](int j) {
    const dd e = kAiryTable[8 * i][j];
    return renorm(e.hi, e.lo, kAiryThird[i][j]);
  };
  td a_m1{}, a_km1 = entry(f), a_k = entry(f + 1);
  double b_m1 = 0.0, b_km1 = std::fabs(a_km1.a) * (1 + 0x1p-50), b_k = std::fabs(a_k.a) * (1 + 0x1p-50);
  td yv = add(a_km1, mul(a_k, h)), dyv = a_k, hp = h;  // hp = h^(k-1)
  double sy = b_km1 + b_k * ah, sdy = b_k, ahp = ah;
  double tail_y = 0.0, tail_dy = 0.0, m_y = 0.0, m_dy = 0.0;
  double t1 = sy, t2 = sy, d1 = sdy, d2 = sdy;  // the two terms before (c = 0 zeroes every third)
  int K = 0;
  for (int k = 2;; ++k) {
    const double d = (k - 1.0) * k;
    const td a_new = div(add(mul(a_km1, tdv(c)), a_m1), tdv(d));
    const double b_new = (b_km1 * std::fabs(c) + b_m1) / d * (1 + 0x1p-50);
    const td hk = mul(hp, h);
    const double ahk = ahp * ah * (1 + 0x1p-50);
    const double tk = b_new * ahk, dk = k * b_new * ahp * (1 + 0x1p-50);
    if (K == 0) {
      yv = add(yv, mul(a_new, hk));
      dyv = add(dyv, mul(mul(a_new, hp), tdv(k)));
      sy += tk;
      sdy += dk;
      m_y = tk;
      m_dy = dk;
      const double tm = std::fmax(tk, std::fmax(t1, t2)), dm = std::fmax(dk, std::fmax(d1, d2));
      if ((k >= 40 && tm <= 0x1p-140 * sy && dm <= 0x1p-140 * sdy) || k == 120) K = k;
      t2 = t1;
      t1 = tk;
      d2 = d1;
      d1 = dk;
    } else {
      tail_y += tk;
      tail_dy += dk;
      m_y = std::fmax(m_y, tk);
      m_dy = std::fmax(m_dy, dk);
      if (k == K + 2) break;
    }
    a_m1 = a_km1;
    a_km1 = a_k;
    a_k = a_new;
    b_m1 = b_km1;
    b_km1 = b_k;
    b_k = b_new;
    hp = hk;
    ahp = ahk;
  }
  y.v = yv;
  dy.v = dyv;
  y.err = ((K + 2) * 0x1p-142 * sy + tail_y + 0.07 * m_y + sdy * h_err) * (1 + 0x1p-40);
  dy.err = ((K + 2) * 0x1p-142 * sdy + tail_dy + 0.07 * m_dy + (std::fabs(t.a) + 1.0) * sy * h_err) * (1 + 0x1p-40);
}

}  // namespace besself::detail::large_order
