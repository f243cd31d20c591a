// SPDX-License-Identifier: MIT
// Debye's 10.19.6 in binary64 for x > nu with T = tan(beta) <= 2 and
// x < 2^24, where few terms are needed (large nu T^3): the phase from a
// table and integer arithmetic instead of a double-double geometry, the
// sums with their term count chosen by one comparison per term.
//
// The phase.  With f(T) = T - atan T the Debye exponent is rho = nu f(T),
// below 2^24 here, and the result needs it to an ABSOLUTE error near 2^-45.
// At the table point c = i/128 nearest T (d = T - c, |d| <= 2^-8):
//   rho = nu f(c) + f'(c) h + R,   h = nu d = s - c nu,  s = nu T = sqrt(x^2 - nu^2),
//   R = nu (f(T) - f(c) - f'(c) d) = nu (g - atan r),   g = d / (1 + c^2),
//   r = (T - c) / (1 + c T) = g / (1 + c g)   (atan T = atan c + atan r),
//   g - atan r = c g r + (r - atan r)          (g - r = c g r exactly),
// with f'(c) = c^2 / (1 + c^2).  In quarter turns (times 2/pi):
// * nu f(c) 2/pi: the integer nu times the table's 96-bit fraction
//   alpha_i, in 64-bit integer arithmetic modulo 4 (fixed point 2^-62);
// * f'(c) h 2/pi (up to 2^16): the slope, split in a 26-bit word and the
//   rest, times h, whose high word sh - c nu is exact, by one exact product;
// * R 2/pi (below 2^7): binary64, no cancellation;
// and their integer parts are dropped exactly before the fractions are added.
// So rho is never formed: sin and cos are taken of a binary64 angle of at
// most pi/4.
//
// Round-to-nearest (error-free transformations; the fast methods run in the
// caller's mode only when it is round-to-nearest).  u = 2^-53.
#include <cmath>
#include <cstdint>

#include "bessel/debye.h"
#include "bessel/debye_phase_table.h"
#include "bessel/large_order_tables.h"
#include "elementary/elementary.h"
#include "fp/constants.h"
#include "fp/dd.h"
#include "fp/op_bound.h"

namespace besself::detail::large_order {
namespace {

constexpr double u = 0x1p-53;

// The nearest integer of |v| <= 2^51 in round-to-nearest, exactly.
double nearest_integer(double v) noexcept {
  constexpr double kShift = 0x1.8p52;
  return (v + kShift) - kShift;
}

// Truncation: Olver's bound (debye.h, debye_above_remainder): with the
// terms k = 0..K summed, the remainder of H^(1) is at most (3 + 8 v1) vK
// times A, for bounds v1 >= V_1/nu, vK >= V_K/nu^K: the computed terms'
// magnitudes, whose relative error (24k u, below) the factor 1 + 2^-44
// covers.  Terms are added until |V_K| <= kTruncTol.  With w <= kMaxW,
// kMaxTerm terms always reach it (S_k = kDebyeAbsSum[k] >= |D_k(y)| for
// -1 <= y <= 0), and v1 <= w S_1 stays in the bound's domain.
constexpr double kTruncTol = 0x1p-48;
constexpr int kMaxTerm = 10;
constexpr double kMaxW = 0x1.4p-8;
constexpr double pow_int(double v, int k) { return k == 0 ? 1.0 : v * pow_int(v, k - 1); }
static_assert(pow_int(kMaxW, kMaxTerm) * kDebyeAbsSum[kMaxTerm] <= kTruncTol);
static_assert(kMaxW * kDebyeAbsSum[1] <= 0.5);

// sin(pi/2 r) and cos(pi/2 r) for |r| <= 1/2 (1 + 2^-50) from their Taylor
// series through r^17 and r^18 (kSinQuarter, kCosQuarter), written once for
// binary64 and for op_bound (the rounding bound at compile time; every
// magnitude grows with |r|).  Estrin's scheme in z = r^2.  The omitted
// terms are below (pi/4)^19/19! < 2^-63 and (pi/4)^20/20! < 2^-67.
template <class T>
constexpr T estrin9(const double (&k)[9], T z) {
  const T z2 = z * z, z4 = z2 * z2;
  const T a0 = lift(k[0], z) + lift(k[1], z) * z, a1 = lift(k[2], z) + lift(k[3], z) * z;
  const T a2 = lift(k[4], z) + lift(k[5], z) * z, a3 = lift(k[6], z) + lift(k[7], z) * z;
  return ((a0 + a1 * z2) + (a2 + a3 * z2) * z4) + lift(k[8], z) * (z4 * z4);
}
template <class T>
constexpr void sincos_quarter(T r, T& s, T& c) {
  const T z = r * r;
  s = r * estrin9(kSinQuarter, z);
  c = lift(1.0, z) + z * estrin9(kCosQuarter, z);
}
constexpr double kQuarterRMax = 0.5 * (1 + 0x1p-50);
constexpr double sincos_quarter_error() {
  op_bound s{}, c{};
  sincos_quarter(op_bound{kQuarterRMax, 0.0}, s, c);
  return s.e > c.e ? s.e + 0x1p-63 : c.e + 0x1p-67;
}
// The absolute error of each of sin, cos (op_bound charges 2^-52 per
// operation, twice what round-to-nearest needs).
constexpr double kSinCosQuarterErr = sincos_quarter_error() * (1 + 0x1p-40);
static_assert(kSinCosQuarterErr < 0x1p-49);

// Error budget of the result, relative to the envelope env = A (|P| + |Q|)
// (|P| >= 1 - 2^-15, so an absolute error e of P or Q costs at most
// 1.0001 e A <= 2 e env; the truncation, A times its bound, as much):
// * sums: D_k(y) by Horner, all terms of one sign (y < 0, debye.h), k + 1
//   rounded coefficients and 2k roundings: (2k + 1)u of |D_k(y)| <= S_k;
//   y and w carry at most 10u, times k in D_k(y) and in w^k: V_k errs by
//   at most 24k u w^k S_k, below 2^-57 summed over k >= 1 (w S_1 <= 2^-9.2);
//   the at most five additions to P (|P| <= 1 + 2^-15) 5u, those to Q
//   (|Q| <= 2^-9) less than 2^-60: (5u + 2^-56) 2 env in all;
// * amplitude A = sqrt(2/(pi s)): under the root the constant (u/2), sh
//   (u), its reciprocal (u) and the product (u), half of that after the
//   root and its own rounding: 2.75u; the combination A (P c + Q s) three
//   more: below 6u;
// * sine and cosine of the reduced angle: kSinCosQuarterErr each, times
//   |P| + |Q| together;
// * the phase's fixed part (below): < 2^-49.2 radians, times |P| + |Q|.
constexpr double kPhaseFixedErr = 0x1.bp-50;
static_assert(kPhaseFixedErr > kPiOver2Up * (0x1p-50 + 0x1p-54 + 0x1p-60 + 0x1p-62));

constexpr double kBaseErr = 10 * u + 0x1p-55 + 6 * u + kSinCosQuarterErr + kPhaseFixedErr;

// r - atan r = r^3 (1/3 - z/5 + z^2/7 - z^3/9), z = r^2, |r| <= 2^-8 (1 + 2^-30):
// the omitted terms are below |r|^11 / 11 < 2^-91, times nu < 2^24.
double atan_excess(double r) noexcept {
  const double z = r * r;
  return (r * z) * (kInvOdd[1].hi - z * (kInvOdd[2].hi - z * (kInvOdd[3].hi - z * kInvOdd[4].hi)));
}

// a^2 = hi + lo exactly: two_prod with one split instead of two (the
// partial sums of Dekker's product are exact, so adding ah al twice in one
// step is too).
dd exact_square(double a) noexcept {
  const double p = a * a;
  if constexpr (kHasFastFma) {
    return {p, std::fma(a, a, -p)};
  } else {
    constexpr double split = 0x1p27 + 1.0;
    const double ca = split * a;
    const double ah = ca - (ca - a), al = a - ah;
    return {p, ((ah * ah - p) + 2 * (ah * al)) + al * al};
  }
}

// D_K(y) (Rev = false) or its reversed form sum_i d[K][i] y^(K-i) (Rev),
// by Horner on the rounded coefficients (debye.h's debye_poly_one_sign).
template <int K, bool Rev>
double debye_d(double y) noexcept {
  const dd* d = kDebyeD + kDebyeOffset[K];
  double r = Rev ? d[0].hi : d[K].hi;
  for (int i = 1; i <= K; ++i) r = r * y + (Rev ? d[i].hi : d[K - i].hi);
  return r;
}

// Adds V_K = z^K D_K(y) to P = sum (-1)^m V_2m or Q = sum (-1)^m V_(2m+1),
// then the next terms until |V_K| <= kTruncTol (or K = kMaxTerm); returns
// |V_K|, and |V_1| in v1.
template <bool Rev, int K>
double add_terms(double z, double y, double zk, double& p, double& qs, double& v1) noexcept {
  zk *= z;
  const double vk = zk * debye_d<K, Rev>(y);
  if constexpr ((K & 1) != 0) {
    qs = (K & 2) != 0 ? qs - vk : qs + vk;
  } else {
    p = (K & 2) != 0 ? p - vk : p + vk;
  }
  const double size = std::fabs(vk);
  if constexpr (K == 1) v1 = size;
  if constexpr (K == kMaxTerm) {
    return size;
  } else {
    if (K > 1 && size <= kTruncTol) return size;
    return add_terms<Rev, K + 1>(z, y, zk, p, qs, v1);
  }
}

}  // namespace

bool debye_above_fast(std::uint32_t nu, double x, bool is_j, bounded<double>& out, double& env) noexcept {
  const double nd = nu;
  if (!(x > nd) || !(x < 0x1p24)) return false;
  // a = x - nu, b = x + nu and S = a b = s^2 are exact: with g = ulp(x) <= 1
  // (x < 2^24), nu is a multiple of g, a < 2^24 g, b < 2^25 g, and S is a
  // multiple of g^2 below 2^49 g^2.
  const double a = x - nd, b = x + nd;
  const double s2 = a * b;
  const double sh = std::sqrt(s2);  // s (1 + e), |e| <= u
  const double inv_sh = 1.0 / sh, inv_nu = 1.0 / nd;
  const double t = sh * inv_nu;     // T within 3u
  if (!(t <= 2.0)) return false;
  const bool rev = t > 1.0;
  // Debye 10.19.6 as in debye.h's debye_above: V_k = z^k D_k(y) with
  // z = -w, w = 1/(nu T^3), y = -T^2 (T <= 1), or z = w = 1/(nu T),
  // y = -1/T^2 (T > 1); w and y within 10u.
  // (1/T^2 = (nu/s)^2: no division.)
  const double it = nd * inv_sh;
  const double w = rev ? inv_sh : inv_sh * (it * it);
  if (!(w <= kMaxW)) return false;
  double p = 1.0, qs = 0.0, v1, vk;
  if (rev) {
    vk = add_terms<true, 1>(w, -(it * it), 1.0, p, qs, v1);
  } else {
    vk = add_terms<false, 1>(-w, -(t * t), 1.0, p, qs, v1);
  }
  const double trunc = debye_above_remainder(v1 * (1 + 0x1p-44), vk * (1 + 0x1p-44));

  // The phase in quarter turns.  s = sh + sl: sh^2 is exact as a
  // double-double, s2 - sq.hi exactly (Sterbenz), and sl = (s2 - sh^2)/(2 sh)
  // is within 3u |sl| + s e^2 < 2^-78 of s - sh (|sl| <= 2^-53 s < 2^-29).
  const int i = static_cast<int>(t * kPhaseSteps + 0.5);
  const double c = i * (1.0 / kPhaseSteps);  // exact; |T - c| <= 2^-8 (1 + 2^-30)
  const dd sq = exact_square(sh);
  const double sl = ((s2 - sq.hi) - sq.lo) * (0.5 * inv_sh);
  // c nu is exact (9 + 24 bits) and sh - c nu too (Sterbenz: w <= kMaxW
  // gives T > 2^-5.44, so c >= 3/128 and T / c lies in [5/6, 7/6]).
  const double hh = sh - c * nd;
  // f'(c) h 2/pi = (F1 + F2) (hh + sl), F1 with 26 bits: F1 hh exactly as
  // p1 + e1 (Dekker's product with F1 as its own upper half), the others
  // below 2^-10 in binary64 (error < 2^-62), F's own error 2^-79 of a
  // product below 2^16: lin = p1 + lin_lo within 2^-62.
  const double* slope = kPhaseSlope[i];
  const double p1 = slope[0] * hh;
  double lin_lo;
  if constexpr (kHasFastFma) {
    lin_lo = std::fma(slope[0], hh, -p1);
  } else {
    constexpr double split = 0x1p27 + 1.0;
    const double ch = split * hh;
    const double hh_hi = ch - (ch - hh), hh_lo = hh - hh_hi;
    lin_lo = (slope[0] * hh_hi - p1) + slope[0] * hh_lo;
  }
  lin_lo += slope[1] * hh + slope[0] * sl;
  // R 2/pi = nt (t1 + t2), t1 = c g r, t2 = r - atan r.  Relative errors:
  // hh + sl and the product by 1/nu 3u (d), g 5u, 1 + c g about u, r 7.1u,
  // t1 14.1u, z 15.2u, t2 26.3u (with its coefficients), the sum u, nt
  // 1.5u and the product u: below 29u (|t1| + |t2|) nt < 2^-48 nt (|t1| + |t2|).
  const double dlt = (hh + sl) * inv_nu;
  const double g = dlt * kPhaseInv[i];
  const double r = g / (1.0 + c * g);
  const double t1 = (c * g) * r;
  const double t2 = atan_excess(r);
  const double nt = nd * kTwoOverPi.hi;
  const double rq = nt * (t1 + t2);
  const double rq_err = 0x1p-48 * nt * (std::fabs(t1) + std::fabs(t2));
  // nu f(c) 2/pi modulo 4 in units of 2^-62: alpha = sum A_j 2^-32j + delta,
  // 0 <= delta < 2^-96; the three shifted products drop less than one unit
  // each and nu delta < 2^-72: the sum is below the true value by < 3 2^-62.
  const std::uint64_t n64 = nu;
  const std::uint32_t* alpha = kPhaseAlpha[i];
  const std::uint64_t phi = ((n64 * alpha[0]) << 30) + ((n64 * alpha[1]) >> 2) + ((n64 * alpha[2]) >> 34);
  // Fractions: phi's low 62 bits (rounded to binary64: 2^-54), p1 and
  // rq less their nearest integers (exact), minus 1/2 (xi = rho - pi/4),
  // four additions of partial sums below 3 (2^-52 each): the fraction fr
  // errs by < 2^-50 + 2^-54 + 2^-60 + 2^-62 quarter turns, plus rq_err.
  const double phi_f = static_cast<double>(static_cast<std::int64_t>(phi & ((std::uint64_t{1} << 62) - 1))) * 0x1p-62;
  const double n1 = nearest_integer(p1), n2 = nearest_integer(rq);
  const double fr = (((p1 - n1) + (rq - n2)) + (phi_f - 0.5)) + lin_lo;
  const double n3 = nearest_integer(fr);
  const double rr = fr - n3;  // exact, |rr| <= 1/2
  // The quarter turns: n1 + n2 + n3 is an exact integer below 2^17.
  const unsigned quad =
      static_cast<unsigned>(phi >> 62) + static_cast<unsigned>(static_cast<std::int64_t>(n1 + n2 + n3));
  // cos xi, sin xi from cos, sin of (xi - quad pi/2) = rr pi/2.
  double sx, cx;
  sincos_quarter(rr, sx, cx);
  constexpr double kSign[4] = {1.0, -1.0, -1.0, 1.0};  // cos of quad pi/2 + a: c, -s, -c, s
  const bool odd = (quad & 1u) != 0;
  const double c_xi = (odd ? sx : cx) * kSign[quad & 3u];
  const double s_xi = (odd ? cx : sx) * kSign[(quad + 3) & 3u];  // sin: s, c, -s, -c
  const double amp = std::sqrt(kTwoOverPi.hi * inv_sh);
  out.v = is_j ? amp * (p * c_xi + qs * s_xi) : amp * (p * s_xi - qs * c_xi);
  env = amp * (std::fabs(p) + std::fabs(qs));
  // kPiOver2Up times rq_err: the phase error of R in radians.
  out.err = env * (kBaseErr + 2 * trunc + kPiOver2Up * rq_err) * (1 + 0x1p-40);
  return true;
}

}  // namespace besself::detail::large_order
