// SPDX-License-Identifier: MIT
// Debye's 10.19.6 in binary64 for x > nu with T = tan(beta) > 2, orders up
// to kBeyondMaxOrder and x < 2^24: the sums of bessel/debye_fast.cpp in
// their reversed form (y = -1/T^2 >= -1/4), and a phase that, like that
// file's, never forms rho but adds exact parts in quarter turns.
//
// The phase.  With A = 1/T = nu/s < 1/2 (s = nu T = sqrt(x^2 - nu^2)),
// atan T = pi/2 - atan A, so
//   rho = s - nu pi/2 + nu atan A,
// and at the table point c = i/128 nearest A (i <= 64, |A - c| <= 2^-8),
//   atan A = atan c + g - (c g r + (r - atan r)),
//   g = (A - c) / (1 + c^2),  r = (A - c) / (1 + A c) = g / (1 + c g)
// (debye_fast.cpp's identities with T replaced by A).  In quarter turns:
// * s 2/pi: sh = ah + al (26 and 27 bits) times the 26-bit head P1 of 2/pi
//   exactly, the rest of 2/pi (below 2^-26) and sl in binary64;
// * nu pi/2: the integer nu;
// * nu atan c 2/pi = (nu i) (2/pi)/128 - nu (c - atan c) 2/pi, both in
//   64-bit integer arithmetic modulo 4 (fixed point 2^-62) from the 96-bit
//   fractions of 2/pi (kTwoOverPiBits) and of the table's alpha_i;
// * L = nu g 2/pi (up to nu 2^-8.6): A - c = h / s with h = nu - c s, whose
//   head nu - c ah is exact, in binary64 with a relative error of 10u;
// * the rest, nu (c g r + r - atan r) 2/pi below nu 2^-17: binary64.
// The relative error of L grows with nu, hence the order limit.
//
// Round-to-nearest (error-free transformations; the fast methods run in the
// caller's mode only when it is round-to-nearest).  u = 2^-53.
#include <cmath>
#include <cstdint>

#include "bessel/debye.h"
#include "bessel/debye_fast_parts.h"
#include "bessel/debye_phase_table.h"
#include "bessel/large_order_tables.h"
#include "fp/constants.h"
#include "elementary/elementary.h"
#include "fp/dd.h"

namespace besself::detail::large_order {
namespace {

using namespace debye_fast;

constexpr double u = 0x1p-53;

// The nearest integer of |v| <= 2^51 in round-to-nearest, exactly.
double nearest_integer(double v) noexcept {
  constexpr double kShift = 0x1.8p52;
  return (v + kShift) - kShift;
}

// sin and cos of xi = (quad + rr) pi/2, |rr| <= 1/2 (1 + 2^-50): of
// r = rr pi/2 rounded (|r| < 0.8; the product rounds by 2^-53 |r| and
// pi/2's low part is left out, |rr| 2^-53.9: the angle errs by < 2^-52.8)
// by sincos_reduced (1.63u each), then the quarter turns (exact).  So each
// of cos xi, sin xi errs by less than kSinCosErr.  J = A (P cos xi + Q sin xi)
// or Y = A (P sin xi - Q cos xi) into v, and the envelope A (|P| + |Q|)
// into env.
constexpr double kSinCosErr = 0x1.7p-52;
static_assert(kSinCosErr > 1.63 * u + 0.5 * (1 + 0x1p-50) * (kPiOver2Up * u + kPiOver2.lo));
void combine(bool is_j, unsigned quad, double rr, double amp, double p, double qs, double& v, double& env) noexcept {
  double sx, cx;
  sincos_reduced(rr * kPiOver2.hi, sx, cx);
  constexpr double kSign[4] = {1.0, -1.0, -1.0, 1.0};  // cos of quad pi/2 + a: c, -s, -c, s
  const bool odd = (quad & 1u) != 0;
  const double c_xi = (odd ? sx : cx) * kSign[quad & 3u];
  const double s_xi = (odd ? cx : sx) * kSign[(quad + 3) & 3u];  // sin: s, c, -s, -c
  v = is_j ? amp * (p * c_xi + qs * s_xi) : amp * (p * s_xi - qs * c_xi);
  env = amp * (std::fabs(p) + std::fabs(qs));
}

// S_k = sum_i |d[k][i]| (1/4)^(k-i) (1 + 2^-40) >= |Drev_k(y)| for
// -1/4 (1 + 2^-40) <= y <= 0, from the table's leading words (relative
// 2^-53 of each coefficient, which the factor covers).
constexpr double abs_sum_quarter(int k) {
  double a = 0.0;
  for (int i = 0; i <= k; ++i) {
    const double d = kDebyeD[kDebyeOffset[k] + i].hi;
    a = a * 0.25 + (d < 0 ? -d : d);
  }
  return a * (1 + 0x1p-40);
}
// With w = 1/s <= kMaxWBeyond, kMaxTerm terms always reach kTruncTol and v1 <=
// w S_1 stays in Olver's bound's domain (above); the terms'
// rounding errors, 24k u w^k S_k (w and y within 10u, Horner's 2k
// roundings on one-signed terms), stay below 2^-57 summed, and |Q| <= 2^-9,
// |P - 1| <= 2^-15.  T > 2 and nu >= 50 give
// s > 100 > 1/kMaxWBeyond.
constexpr double kMaxWBeyond = 0x1.5p-7;
constexpr double rounding_sum(double w) {
  double a = 0.0, wk = 1.0;
  for (int k = 1; k <= kMaxTerm; ++k) {
    wk *= w;
    a += 24 * k * u * wk * abs_sum_quarter(k);
  }
  return a;
}
static_assert(pow_int(kMaxWBeyond, kMaxTerm) * abs_sum_quarter(kMaxTerm) <= kTruncTol);
static_assert(kMaxWBeyond * abs_sum_quarter(1) <= 0x1p-9 && rounding_sum(kMaxWBeyond) <= 0x1p-57);
static_assert(kMaxWBeyond * kMaxWBeyond * abs_sum_quarter(2) <= 0x1p-15);

// nu <= 2^10: |L| <= nu 2^-8.6 < 2^1.4, so its error 10u |L| stays below
// 2^-48.3 quarter turns (2^-50.7 up to order 200).
constexpr std::uint32_t kBeyondMaxOrder = 1024;

// 2/pi = kP1 + kP2: kP1 the head with 26 significant bits, kP2 the rest
// rounded (|kP2| < 2^-26, within 2^-80 of 2/pi - kP1).
constexpr double kP1 = 0x1.45f3068p-1;
constexpr double kP2 = (kTwoOverPi.hi - kP1) + kTwoOverPi.lo;
static_assert(kP1 * 0x1p26 == static_cast<double>(static_cast<std::int64_t>(kP1 * 0x1p26)));
static_assert(kP2 > 0 && kP2 < 0x1p-26);

// Error budget of the result, relative to the envelope env = A (|P| + |Q|)
// (|P| >= 1 - 2^-15, so an absolute error e of P or Q costs at most
// 1.0001 e A <= 2 e env; the truncation, A times its bound, as much):
// * sums: the terms' rounding_sum below 2^-57, the additions to P - 1
//   (below 2^-15) and to Q (below 2^-9) less than 2^-60, and 1 + (P - 1)
//   u: (5u + 2^-56) 2 env at most;
// * amplitude A = sqrt(2/(pi s)): under the root the constant (u/2), sh
//   (u), its reciprocal (u) and the product (u), half of that after the
//   root and its own rounding: 2.75u; the combination A (P c + Q s) three
//   more: below 6u;
// * cos xi and sin xi: kSinCosErr each, times |P| + |Q| together;
// * the phase, times |P| + |Q| and pi/2: its dynamic part phase_err
//   (below) and the fixed part in quarter turns: five additions of partial
//   sums below 2 (2^-52 each), sh kP2 (below 2^-2: 2^-55) and its
//   constant's error (s < 2^24: 2^-56), the two additions into e0 (below
//   2^-1.5: 2^-55 each), sl 2/pi (sl within 2^-77.5 of s - sh), phi_f's
//   conversion (2^-54) and the integer products (6 units of 2^-62).
constexpr double kPhaseFixedQuarters = 5 * 0x1p-52 + 0x1p-55 + 0x1p-56 + 2 * 0x1p-55 + 0x1p-77 + 0x1p-54 + 6 * 0x1p-62;
constexpr double kBaseErr = 10 * u + 0x1p-55 + 6 * u + kSinCosErr + kPiOver2Up * kPhaseFixedQuarters;

// (m/128) 2/pi modulo 4 in units of 2^-62 for m < 2^17, from the 96-bit
// truncated fraction of 2/pi (below it by < 2^-96): the three shifted
// products drop less than one unit each, m 2^-96 2^-7 less than 2^-25
// units, so the result is below the true value by less than 3 units.
std::uint64_t times_fraction_2pi_over_128(std::uint64_t m) noexcept {
  return ((m * kTwoOverPiBits[0]) << 23) + ((m * kTwoOverPiBits[1]) >> 9) + ((m * kTwoOverPiBits[2]) >> 41);
}

}  // namespace

bool debye_beyond_fast(std::uint32_t nu, double x, bool is_j, bounded<double>& out, double& env) noexcept {
  const double nd = nu;
  if (nu > kBeyondMaxOrder || !(x > 2.0 * nd) || !(x < 0x1p24)) return false;
  // a = x - nu, b = x + nu and S = a b = s^2 are exact (debye_fast.cpp).
  const double a = x - nd, b = x + nd;
  const double s2 = a * b;
  const double sh = std::sqrt(s2);  // s (1 + e), |e| <= u
  const double inv_sh = 1.0 / sh;
  const double it = nd * inv_sh;  // A within 3u
  if (!(it < 0.5) || !(inv_sh <= kMaxWBeyond)) return false;
  // V_k = w^k Drev_k(y), w = 1/s, y = -A^2 (debye.h's debye_above, T > 1).
  // P - 1 and -Q summed (debye_fast_parts.h), then P and Q.
  double pm1 = 0.0, nq = 0.0, v1;
  const double vk = add_terms<1>(kHorner.c[1], inv_sh, -(it * it), 1.0, pm1, nq, v1);
  const double p = 1.0 + pm1, qs = -nq;
  const double trunc = debye_above_remainder(v1 * (1 + 0x1p-44), vk * (1 + 0x1p-44));

  // s = sh + sl, |sl - (s - sh)| < 2^-101.5 sh < 2^-77.5 (debye_fast_parts.h).
  const double sl = sqrt_low(s2, sh, inv_sh);
  // sh = ah + al: ah with 26 significant bits, al with at most 27.
  const dd sa = veltkamp_split(sh);
  const double ah = sa.hi, al = sa.lo;
  // s 2/pi = ah kP1 + al kP1 (both exact) + e0, e0 = sh kP2 + sl 2/pi.
  const double p0 = ah * kP1;
  const double n0 = nearest_integer(p0);
  const double e0 = (al * kP1 + sh * kP2) + sl * kTwoOverPi.hi;
  // The table point: c = i/128, |A - c| <= 2^-8 (1 + 2^-50), i <= 64.
  const int i = static_cast<int>(it * kPhaseSteps + 0.5);
  const double c = i * (1.0 / kPhaseSteps);  // exact
  // h = nu - c s.  c ah has at most 33 significant bits, so c ah and the
  // integer nu are multiples of 2^(E-32), 2^E <= c ah < 2^(E+1) < 2^24;
  // c / A > 2/3 for i >= 1 gives nu < 1.5 c s (1 + 2^-25) < 2^(E+2): the
  // difference has at most 34 bits, exact (for i = 0 it is nu).  c al is
  // exact too (34 bits), c sl rounds by < 2^-83; the two subtractions round
  // by u |h| each: |error of h| <= 2u |h| + 2^-79 (c (sl - (s - sh))).
  const double h = ((nd - c * ah) - c * al) - c * sl;
  // L = nu g 2/pi, g = h / (s (1 + c^2)): h 2u, 1/sh 2u (its rounding and
  // sh's), the table's 1/(1 + c^2) u/2, nt = nu 2/pi 1.5u, three products
  // 3u: 9u |L|, plus nt 2^-79 / s < 2^-80 from h's absolute part.
  const double nt = nd * kTwoOverPi.hi;
  const double g = (h * inv_sh) * kPhaseInv[i];
  const double lq = nt * g;
  const double nl = nearest_integer(lq);
  // The rest: r = g / (1 + c g) (|r| <= |A - c| <= 2^-8 (1 + 2^-50), as
  // A c >= 0), t1 = c g r, t2 = r - atan r (atan_excess); relative errors
  // g 7u, r 9u, t1 18u, t2 about 30u, nt and the sum and product 3.5u:
  // below 2^-47 nt (|t1| + |t2|), which is below 2^-17 nt.
  const double r = g / (1.0 + c * g);
  const double t1 = (c * g) * r;
  const double t2 = atan_excess(r);
  const double rq = nt * (t1 + t2);
  const double phase_err = 10 * u * std::fabs(lq) + 0x1p-80 + 0x1p-47 * nt * (std::fabs(t1) + std::fabs(t2));
  // nu atan c 2/pi modulo 4: (nu i) (2/pi)/128 less nu alpha_i (phase_of_point),
  // each below its true value by < 3 units of 2^-62: within 3 units.
  const std::uint64_t phi =
      times_fraction_2pi_over_128(std::uint64_t{nu} * static_cast<std::uint64_t>(i)) - phase_of_point(nu, i);
  const double phi_f = static_cast<double>(static_cast<std::int64_t>(phi & ((std::uint64_t{1} << 62) - 1))) * 0x1p-62;
  // xi 2/pi = s 2/pi - nu + nu atan A 2/pi - 1/2: the fractions (p0 - n0
  // and lq - nl exact, at most 1/2 each) and the small parts.
  const double fr = (((p0 - n0) + (lq - nl)) + (phi_f - 0.5)) + (e0 - rq);
  const double n3 = nearest_integer(fr);
  const double rr = fr - n3;  // exact, |rr| <= 1/2 (1 + 2^-50)
  // n0 + nl + n3 is an exact integer below 2^24.
  const unsigned quad = static_cast<unsigned>(phi >> 62) +
                        static_cast<unsigned>(static_cast<std::int64_t>(n0 + nl + n3)) - nu;
  combine(is_j, quad, rr, std::sqrt(kTwoOverPi.hi * inv_sh), p, qs, out.v, env);
  out.err = env * (kBaseErr + 2 * trunc + kPiOver2Up * phase_err) * (1 + 0x1p-40);
  return true;
}

}  // namespace besself::detail::large_order
