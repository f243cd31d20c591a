// SPDX-License-Identifier: MIT
// The parts of the binary64 Debye 10.19.6 sums above the turning point
// (bessel/debye_fast.cpp) that hold in every rounding mode: the terms
// V_k = z^k D_k(y) added until Olver's bound is small, s = sqrt(x^2 - nu^2)
// as sh + sl, the phase nu f(c) 2/pi of a table point as a 64-bit
// fixed-point quarter turn, and the last step from a fixed-point phase to
// A (P cos theta + Q sin theta) with the 512-angle turn table
// (bessel/huge_x.h).
//
// Every bound below charges an operation 2^-52 of its result (kOpU: a
// directed rounding errs by less than one ulp); only operations whose
// exact result is representable are called exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "bessel/debye_phase_table.h"
#include "bessel/huge_x.h"
#include "bessel/large_order_tables.h"
#include "fp/bits.h"
#include "fp/constants.h"
#include "fp/op_bound.h"

namespace besself::detail::large_order::debye_fast {

// Truncation: Olver's bound (debye.h, debye_above_remainder): with the
// terms k = 0..K summed, the remainder of H^(1) is at most (3 + 8 v1) vK
// times A, for bounds v1 >= V_1/nu, vK >= V_K/nu^K: the computed terms'
// magnitudes, whose relative error (24k kOpU <= 2^-44.09 for k <= 10,
// kSumErr below) the factor 1 + 2^-44 covers.  Terms are added until
// |V_K| <= kTruncTol (or K = kMaxTerm).  With w <= kMaxW, kMaxTerm terms
// always reach it (S_k = kDebyeAbsSum[k] >= |D_k(y)| for -1 <= y <= 0), and
// v1 <= w S_1 stays in the bound's domain.
inline constexpr double kTruncTol = 0x1p-48;
inline constexpr int kMaxTerm = 10;
inline constexpr double kMaxW = 0x1.4p-8;
constexpr double pow_int(double v, int k) { return k == 0 ? 1.0 : v * pow_int(v, k - 1); }
static_assert(pow_int(kMaxW, kMaxTerm) * kDebyeAbsSum[kMaxTerm] <= kTruncTol);
static_assert(kMaxW * kDebyeAbsSum[1] <= 0.5);

// Bounds of |P - 1| = |sum_m (-1)^m V_2m| and |Q| = |sum_m (-1)^m V_(2m+1)|
// over the domain (w <= kMaxW (1 + 2^-40), |D_k| <= S_k), and of the
// rounding error of each: term k errs by at most 24k kOpU of w^k S_k (w and
// y within 10 kOpU, k times in w^k and D_k(y); Horner on one-signed terms
// 2k roundings and coefficients rounded to nearest), and each of the at
// most five additions by kOpU of a partial sum.
constexpr double term_bound(int k) { return pow_int(kMaxW * (1 + 0x1p-40), k) * kDebyeAbsSum[k]; }
constexpr double sum_bound(int first) {
  double s = 0;
  for (int k = first; k <= kMaxTerm; k += 2) s += term_bound(k);
  return s * (1 + 0x1p-40);
}
inline constexpr double kPm1Max = sum_bound(2), kQMax = sum_bound(1);
constexpr double sum_rounding() {
  double e = 0;
  for (int k = 1; k <= kMaxTerm; ++k) e += 24 * k * kOpU * term_bound(k);
  return (e + 5 * kOpU * (kPm1Max > kQMax ? kPm1Max : kQMax)) * (1 + 0x1p-40);
}
inline constexpr double kSumErr = sum_rounding();
static_assert(kSumErr < 0x1p-55);

// The coefficients of D_k, k <= kMaxTerm, in Horner order both ways, as
// binary64 (kDebyeD's high parts): kHorner[0] for D_k(y), from d[k][k] down
// to d[k][0], kHorner[1] for the reversed form sum_i d[k][i] y^(k-i), from
// d[k][0] up; row k starts at horner_row(k).
constexpr int horner_row(int k) { return (k - 1) * (k + 2) / 2; }
struct horner_table {
  double c[2][horner_row(kMaxTerm + 1)];
};
inline constexpr horner_table kHorner = [] {
  horner_table h{};
  for (int k = 1; k <= kMaxTerm; ++k) {
    for (int i = 0; i <= k; ++i) {
      h.c[0][horner_row(k) + i] = kDebyeD[kDebyeOffset[k] + k - i].hi;
      h.c[1][horner_row(k) + i] = kDebyeD[kDebyeOffset[k] + i].hi;
    }
  }
  return h;
}();

// D_K(y) or its reversed form, by Horner on the coefficients h (a row set
// of kHorner), as debye.h's debye_poly_one_sign.
template <int K>
inline double debye_d(const double* h, double y) noexcept {
  const double* d = h + horner_row(K);
  double r = d[0];
  for (int i = 1; i <= K; ++i) r = r * y + d[i];
  return r;
}

// Adds V_K = z^K D_K(y) to pm1 = P - 1 = sum_m>=1 (-1)^m V_2m or to
// nq = -Q = -sum (-1)^m V_(2m+1), then the next terms until
// |V_K| <= kTruncTol (or K = kMaxTerm); returns |V_K|, and |V_1| in v1.
template <int K>
inline double add_terms(const double* h, double z, double y, double zk, double& pm1, double& nq,
                        double& v1) noexcept {
  zk *= z;
  const double vk = zk * debye_d<K>(h, y);
  if constexpr ((K & 1) != 0) {
    nq = (K & 2) != 0 ? nq + vk : nq - vk;
  } else {
    pm1 = (K & 2) != 0 ? pm1 - vk : pm1 + vk;
  }
  const double size = std::fabs(vk);
  if constexpr (K == 1) v1 = size;
  if constexpr (K == kMaxTerm) {
    return size;
  } else {
    if (K > 1 && size <= kTruncTol) return size;
    return add_terms<K + 1>(h, z, y, zk, pm1, nq, v1);
  }
}

// The same sums with the count, and the truncation bound, fixed in
// advance by w alone.  |D_k(y)| <= S_k for -1 <= y <= 0, so |V_k| <= w^k
// S_k; the terms stop before the first K with w <= kStopW[K], where
// w^K S_K (1 + 2^-40) <= kFixedTruncTol, and that term is never formed.
// (That tolerance is looser than kTruncTol's: a bound that holds for
// every K costs every call its full size, 2^-44.4 of A, and at nu = 10^6
// R's error is larger still; a tighter one would cost the orders near
// 50-200 a term more than the computed stopping rule.)  By
// Olver's bound (debye.h, debye_above_remainder: with the terms up to
// K - 1 summed the remainder is at most 2 exp(2 v1) vK, below
// (3 + 8 v1) vK) for bounds v1 >= V_1/nu and vK >= V_K/nu^K of the exact
// w and y, within 10 kOpU of the computed ones: vK = w^K S_K (1 + 2^-44)
// and v1 = w S_1 (1 + 2^-44) < 2^-9 (w <= kMaxW), so the remainder is
// below kTruncBound in units of A, whatever K.  The comparisons need only
// w, which is known long before any term.  At K = kMaxTerm the threshold
// holds for every w <= kMaxW, and the sum stops there untested.
inline constexpr double kFixedTruncTol = 0x1p-46;
constexpr double stop_w(int k) {
  double lo = 0.0, hi = 1.0;  // lo meets the condition throughout
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (pow_int(mid, k) * kDebyeAbsSum[k] * (1 + 0x1p-40) <= kFixedTruncTol ? lo : hi) = mid;
  }
  return lo;
}
struct stop_table {
  double w[kMaxTerm + 1];
};
inline constexpr stop_table kStopW = [] {
  stop_table t{};
  for (int k = 2; k <= kMaxTerm; ++k) t.w[k] = stop_w(k);
  return t;
}();
static_assert(kStopW.w[kMaxTerm] >= kMaxW);
inline constexpr double kTruncBound = (3 + 0x1p-6) * kFixedTruncTol * (1 + 0x1p-43);
static_assert(kMaxW * kDebyeAbsSum[1] * (1 + 0x1p-44) < 0x1p-9);

template <int K>
inline void add_terms_fixed(const double* h, double w, double z, double y, double zk, double& pm1,
                            double& nq) noexcept {
  zk *= z;
  const double vk = zk * debye_d<K>(h, y);
  // The first term of each sum, -V_1 and -V_2, is its value (0 - v = -v
  // exactly).
  if constexpr (K <= 2) {
    (K == 1 ? nq : pm1) = -vk;
  } else if constexpr ((K & 1) != 0) {
    nq = (K & 2) != 0 ? nq + vk : nq - vk;
  } else {
    pm1 = (K & 2) != 0 ? pm1 - vk : pm1 + vk;
  }
  if constexpr (K + 1 < kMaxTerm) {
    if (w > kStopW.w[K + 1]) add_terms_fixed<K + 1>(h, w, z, y, zk, pm1, nq);
  }
}

// r - atan r = r^3 (1/3 - z/5 + z^2/7 - z^3/9), z = r^2, |r| <= 2^-8 (1 + 2^-30):
// the omitted terms are below |r|^11 / 11 < 2^-91.
// Estrin's scheme in z (a shorter dependency chain than Horner's).
inline double atan_excess(double r) noexcept {
  const double z = r * r;
  return (r * z) * ((kInvOdd[1].hi - z * kInvOdd[2].hi) + (z * z) * (kInvOdd[3].hi - z * kInvOdd[4].hi));
}

// Summed only to the term in r^7, r^3 (1/3 - z/5 + z^2/7), r - atan r
// omits terms below |r|^9 / 9 (alternating, decreasing): at most
// (r^6 / 3) / (1 - 3 r^2 / 5) < 2^-49.58 of |r - atan r| for
// |r| <= 2^-8 (1 + 2^-30).  For callers that charge them with the result's
// relative error.
inline constexpr double kAtanShortRel = 0x1.58p-50;
static_assert(kAtanShortRel > 0x1p-48 / 3 * (1 + 0x1p-28) / (1 - 0x3p-16 / 5));

// sl with s = sqrt(s2) = sh + sl to within 2^-101.5 sh, for s2 > 0 exact and
// sh = sqrt(s2) rounded in any mode (|sh - s| < 2^-52 s).  With sh = M 2^E
// (M a 53-bit integer), sh = a + b, a = sh with its last 27 bits cleared
// (26 significant bits), 0 <= b < 2^(E+27): a^2 and 2ab are exact, s2 - a^2
// too (Sterbenz: a^2 lies within 2^-23 of s2), and so is (s2 - a^2) - 2ab =
// s2 - sh^2 + b^2: all three are multiples of 2^(2E+28) (s2 of its own ulp,
// at least 2^(2E+51)), and the difference is below 2^(2E+56).  Then b^2
// (2^-102 sh^2) and the difference (2^-103 sh^2) round, the quotient by
// 2 sh adds 2 2^-52 of |sl| < 2^-52 sh, and (s - sh) - (s2 - sh^2)/(2 sh) =
// (s - sh)^2/(2 sh) is below 2^-105 sh.
inline double sqrt_low(double s2, double sh, double inv_sh) noexcept {
  const double a = double_from_bits(to_bits(sh) & ~((std::uint64_t{1} << 27) - 1));
  const double b = sh - a;
  return (((s2 - a * a) - 2 * (a * b)) - b * b) * (0.5 * inv_sh);
}

// nu f(c_i) 2/pi modulo 4 in units of 2^-62 (a 64-bit word wraps at four
// quarter turns): alpha = H 2^-64 + L 2^-96 + delta, 0 <= delta < 2^-96;
// nu H 2^-2 and nu L 2^-34 drop less than one unit each (nu H is exact in
// 128 bits, or in three 32-bit products) and nu delta < 2^-72: the result
// is below the true value by less than 3 units (integers only: the same in
// every mode and on every platform).
inline std::uint64_t phase_of_point(std::uint32_t nu, int i) noexcept {
  const std::uint64_t n64 = nu, hi = kPhaseAlphaHi[i];
#if defined(__SIZEOF_INT128__)
  const std::uint64_t top = static_cast<std::uint64_t>((static_cast<unsigned __int128>(n64) * hi) >> 2);
#else
  const std::uint64_t top = ((n64 * (hi >> 32)) << 30) + ((n64 * (hi & 0xffffffffu)) >> 2);
#endif
  return top + ((n64 * kPhaseAlphaLo[i]) >> 34);
}

// One quarter turn, and half of one, in the units of phase_of_point.
inline constexpr std::uint64_t kQuarterTurn = std::uint64_t{1} << 62, kEighthTurn = std::uint64_t{1} << 61;

// The rotation of value_at: with AP = A (1 + pm1) and AQ = A nq formed
// beside the phase, alpha = C AP - S AQ and beta = S AP + C AQ need two
// roundings after the table value, not four (huge_x's alpha_of, beta_of
// and the product by A).
template <class T>
constexpr T rotated_alpha(T c, T s, T ap, T aq) {
  return c * ap - s * aq;
}
template <class T>
constexpr T rotated_beta(T c, T s, T ap, T aq) {
  return s * ap + c * aq;
}

// huge_x::table_angle for the index rounded >> 55, with fewer steps from
// the word to the loads: the entry j = index mod 128 lies at byte 16 j of
// the quarter table and the word the quadrant q = index >> 7 takes first
// (cos for even q, sin for odd) 8 (q mod 2) further, both read from the
// word's bits by two shifts and masks; the other word sits at that offset
// xor 8.  The quadrant's signs (q odd xor q >= 2 for cos, q >= 2 for sin)
// as factors +-1: exact, no flag.
inline double unit_sign_bit(std::uint64_t bit63) noexcept {
  return double_from_bits(0x3FF0000000000000ull | (bit63 & (std::uint64_t{1} << 63)));
}
inline void turn_entry(std::uint64_t rounded, double& c, double& s) noexcept {
  const unsigned off = static_cast<unsigned>(((rounded >> 51) & 0x7F0u) | ((rounded >> 59) & 8u));
  const unsigned char* base = reinterpret_cast<const unsigned char*>(&kTurnCosSin[0][0]);
  double cv, sv;
  std::memcpy(&cv, base + off, sizeof cv);
  std::memcpy(&sv, base + (off ^ 8u), sizeof sv);
  c = cv * unit_sign_bit(rounded ^ (rounded << 1));
  s = sv * unit_sign_bit(rounded);
}

// The error of A (P cos theta + Q sin theta) as evaluated by value_at, in
// units of the exact A, for an exact angle theta = 2 pi phi 2^-64 and
// exact P - 1, Q: pm1 and nq within kSumErr of theirs, below kPm1Max and
// kQMax; the table 2^-53 relative; A = sqrt((2/pi) / sh) computed from
// the rounded 1/sh (the constant 2^-53, sh and the division 2 kOpU, the
// product kOpU, half of that after the root, and the root: 2.76 kOpU); AP
// and AQ as above (1 + pm1 and the products rounded); tau the remainder
// converted (< 2^11 of its 2^63); and the Taylor truncation of cos and
// sin, as in huge_x::error_factor.  In every rounding mode.
constexpr double value_error() {
  using namespace huge_x;
  const op_bound c{1.0, 0x1p-53}, s{1.0, 0x1p-53};
  const op_bound one{1.0, 0.0}, pm1{kPm1Max, kSumErr}, nq{kQMax, kSumErr};
  const op_bound amp{1 + 2.76 * kOpU, 2.76 * kOpU};
  const op_bound ap = amp * (one + pm1), aq = amp * nq;
  const op_bound alpha = rotated_alpha(c, s, ap, aq), beta = rotated_beta(c, s, ap, aq);
  const op_bound tau{0x1p63, 0x1p11 + 1.0};
  const op_bound v = hankel_value(alpha, beta, tau);
  const double t = kTurnUnitUp * 0x1p63 * (1 + 0x1p-62);
  return (v.e + (alpha.m + alpha.e) * power(t, 6) / factorial(6) + (beta.m + beta.e) * power(t, 7) / factorial(7)) *
         (1 + 0x1p-40);
}
inline constexpr double kValueErr = value_error();
static_assert(kValueErr < 11 * kOpU);

// A (P cos theta + Q sin theta) for theta = 2 pi phi 2^-64 (phi a 64-bit
// fixed-point turn), from ap = A P and aq = -A Q (A P = A (1 + pm1)): the
// table angle nearest theta, index/512 turn, and the remainder tau in units
// of 2^-73 turn, then huge_x's polynomials.  The error is kValueErr times
// the exact A.
inline double value_at(std::uint64_t phi, double ap, double aq) noexcept {
  using namespace huge_x;
  const std::uint64_t rounded = phi + (std::uint64_t{1} << 54);
  const std::int64_t tau = static_cast<std::int64_t>((rounded << 9) ^ (std::uint64_t{1} << 63));
  double c, s;
  turn_entry(rounded, c, s);
  return hankel_value(rotated_alpha(c, s, ap, aq), rotated_beta(c, s, ap, aq), to_double(tau));
}

}  // namespace besself::detail::large_order::debye_fast
