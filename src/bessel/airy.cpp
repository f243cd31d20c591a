// SPDX-License-Identifier: MIT
// Ai, Ai', Bi, Bi' by Taylor expansion from a table (see airy.h).
//
// Error budget (eps = precision<T>::op, one operation; table entries carry a relative
// error below 4 eps in both precisions: 2^-106 as double-doubles, 2^-53 for
// their high parts).  Let ab_k be the coefficients of the same recurrence run
// on |a_0|, |a_1|, |c| (in binary64, inflated by 2^-50 per step to cover its
// own rounding).  Each step of the recurrence costs 4 roundings relative to
// ab, so by induction |computed a_k - a_k| <= (2k + 4) eps ab_k.  The powers
// h^k carry k eps and the summation of K + 1 terms K eps of the absolute sum,
// so the value's rounding error is at most (4K + 4) eps sum ab_k |h|^k, and the
// derivative's the same with k ab_k |h|^(k-1).  Truncation after K: the
// remainder is bounded by 2 (ab_{K+1}|h|^(K+1) + ab_{K+2}|h|^(K+2)) since
// from k = 10 on three steps of the recurrence shrink terms by more than 100
// (|c| h^2 <= 1/2, |h|^3 <= 2^-9, divided by (k+1)(k+2) >= 132).
#include "bessel/airy.h"

#include <cmath>

#include "bessel/airy_table.h"
#include "bessel/large_order_tables.h"
#include "fp/precision.h"

namespace besself::detail::large_order {
namespace {

// Terms kept: (0.71)^K / K! is below 2^-61 at K = 18 and 2^-112 at K = 28.
template <class T>
inline constexpr int kAiryTerms = is_binary64<T> ? 18 : 28;

// Binary64: fewer terms where the centre is small, (|c|^(1/2) / 8)^K / K!
// staying below 2^-58: K = 13 for |c| <= 4, 15 for |c| <= 12, 17 for
// |c| <= 24 (K >= 10 keeps the tail bound's argument).
inline int airy_terms_fast(double c) noexcept {
  const double a = std::fabs(c);
  return a <= 4.0 ? 13 : a <= 12.0 ? 15 : a <= 24.0 ? 17 : kAiryTerms<double>;
}

// The pairs f in [f_begin, f_end) (f = 0: Ai, Ai'; f = 1: Bi, Bi'); the
// entries of the other pair are left zero.
template <class T>
airy_values<T> airy_taylor(T t, int f_begin, int f_end) noexcept {
  constexpr double eps = precision<T>::op;
  int K = kAiryTerms<T>;  // binary64: airy_terms_fast below
  double tf = leading(t);
  int i = static_cast<int>(std::nearbyint((tf - kAiryTableMin) * (1.0 / kAiryTableStep)));
  if (i < 0) i = 0;
  if (i > kAiryTableSize - 1) i = kAiryTableSize - 1;
  const double c = kAiryTableMin + kAiryTableStep * i;  // exact
  if constexpr (is_binary64<T>) K = airy_terms_fast(c);
  const T h = t - c;  // exact in binary64 (Sterbenz, or c = 0); relative 2u^2 in dd
  const double ah = mag(h);

  airy_values<T> out;
  for (int f = f_begin; f < f_end; ++f) {  // f = 0: Ai, f = 1: Bi
    T a_prev = coefficient<T>(kAiryTable[i][2 * f]);       // a_{k-1}
    T a_cur = coefficient<T>(kAiryTable[i][2 * f + 1]);    // a_k
    double b_prev = std::fabs(kAiryTable[i][2 * f].hi) * (1 + 0x1p-50);
    double b_cur = std::fabs(kAiryTable[i][2 * f + 1].hi) * (1 + 0x1p-50);
    // k = 0 and k = 1 terms.
    T y = a_prev + a_cur * h;
    T dy = a_cur;
    double sy = b_prev + b_cur * ah, sdy = b_cur;
    T hp = h;          // h^(k-1) for the next k
    double ahp = ah;
    T a_km1 = a_prev;  // a_{k-2} as k advances
    T a_k = a_cur;     // a_{k-1}
    double b_km1 = b_prev, b_k = b_cur;
    // a_2 = c a_0 / 2 is the k = 0 case of the recurrence with a_{-1} = 0.
    T a_m1 = T(0.0);
    double b_m1 = 0.0;
    // Double-double only: once three consecutive terms (the recurrence's
    // state: one or two of them vanish when c = 0) are below 2^-56 of the
    // sum so far, the rest runs in binary64 (from the leading words of the last coefficients,
    // within u = 2^-53 of them, as the table entries are for the binary64
    // evaluation): its own budget, (4K + 4) u of the absolute sums of those
    // terms (the same induction), and the sums are added to the
    // double-double ones at the end.
    bool low = false;
    double al_m1 = 0, al_km1 = 0, al_k = 0, hl_p = 0, yl = 0, dyl = 0, syl = 0, sdyl = 0;
    const double hl = leading(h);
    for (int k = 2; k <= K + 2; ++k) {
      // a_k = (c a_{k-2} + a_{k-3}) / ((k-1) k)
      const dd r = kRecipPair[k - 2];
      double b_new = (b_km1 * std::fabs(c) + b_m1) * r.hi * (1 + 0x1p-50);
      double ahk = ahp * ah;
      if constexpr (!is_binary64<T>) {
        if (!low && k <= K && (b_new * ahk + b_k * ahp) * ah + b_km1 * ahp <= 0x1p-56 * sy * ah) {
          low = true;
          al_m1 = leading(a_m1);
          al_km1 = leading(a_km1);
          al_k = leading(a_k);
          hl_p = leading(hp);
        }
      }
      if (low) {
        const double al_new = (al_km1 * c + al_m1) * r.hi;
        const double hlk = hl_p * hl;
        if (k <= K) {
          yl += al_new * hlk;
          dyl += al_new * hl_p * static_cast<double>(k);
          syl += b_new * ahk;
          sdyl += b_new * ahp * k;
        }
        al_m1 = al_km1;
        al_km1 = al_k;
        al_k = al_new;
        hl_p = hlk;
      } else {
        T a_new = (a_km1 * c + a_m1) * coefficient<T>(r);
        T hk = hp * h;  // h^k
        if (k <= K) {
          y = y + a_new * hk;
          dy = dy + a_new * hp * static_cast<double>(k);
          sy += b_new * ahk;
          sdy += b_new * ahp * k;
        }
        a_m1 = a_km1;
        a_km1 = a_k;
        a_k = a_new;
        hp = hk;
      }
      if (k > K) {
        // Tail bound from the two first omitted terms.
        out[2 * f].err = out[2 * f].err + 2.0 * b_new * ahk;
        out[2 * f + 1].err = out[2 * f + 1].err + 2.0 * b_new * ahp * k;
      }
      if (k == K) {
        out[2 * f].err = (4.0 * K + 4.0) * (eps * sy + precision<double>::u * syl);
        out[2 * f + 1].err = (4.0 * K + 4.0) * (eps * sdy + precision<double>::u * sdyl);
        if constexpr (!is_binary64<T>) {
          y = y + yl;
          dy = dy + dyl;
        }
        sy += syl;
        sdy += sdyl;
      }
      b_m1 = b_km1;
      b_km1 = b_k;
      b_k = b_new;
      ahp = ahk;
    }
    // The rounding of h (double-double only): |y'| |h| eps, |y''| |h| eps.
    out[2 * f].err += sdy * ah * eps;
    out[2 * f + 1].err += (std::fabs(tf) + 1.0) * sy * ah * eps;
    out[2 * f].v = y;
    out[2 * f + 1].v = dy;
  }
  return out;
}

}  // namespace

// The double-double forms serve the slow path alone: cold, built for size.
airy_values<double> airy(double t) noexcept { return airy_taylor<double>(t, 0, 2); }
[[gnu::cold]] airy_values<dd> airy(dd t) noexcept { return airy_taylor<dd>(t, 0, 2); }
airy_values<double> airy_pair(double t, bool bi) noexcept { return airy_taylor<double>(t, bi, bi + 1); }
[[gnu::cold]] airy_values<dd> airy_pair(dd t, bool bi) noexcept { return airy_taylor<dd>(t, bi, bi + 1); }

}  // namespace besself::detail::large_order
