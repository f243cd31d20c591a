// SPDX-License-Identifier: MIT
// Hankel's expansion for huge x in double-double (hankel_reference.h).
//
// Error budget of the bracket B = P cos w - Q sin w (J) or P sin w + Q cos w
// (Y), u = 2^-53; every quantity below is at most 1 + 2^-30 in magnitude
// unless its size is given.  Double-word operations as bounded by Joldes,
// Muller and Popescu (ACM TOMS 44, 2017): dd + dd (AccurateDWPlusDW) within
// 3u^2 of the sum, dd + double (DWPlusFP) 2u^2, dd * dd (DWTimesDW3) 4u^2
// of the product.
//   reduced phase, in turns: the table's fraction within 2^-127.99, times
//     m < 2^24, and r's two words within 2^-116: 2^-103.9 of a turn,
//     2^-101.2 rad; B is Lipschitz in w with constant
//     sqrt(P^2 + Q^2) < 1 + 2^-30                          <= 2^-101.1
//   z = 2 pi r, |z| <= 2 pi 2^-11 = 2^-8.35: 2 pi within 2^-106, product
//     4u^2                                                 <= 2^-111
//   cos z = 1 + z^2 C(z^2), C = -1/2 + w/24 - w^2/720 + w^3/40320: the next
//     term z^10/10! <= 2^-105.3; C's binary64 part (<= 2^-21.3) within 8u
//     of itself, plus w = hi(z^2) within 1.01u of z^2 (C' <= 1/23):
//     2^-71.2, times z^2 <= 2^-16.7; the dd operations 2^-102 <= 2^-87.8
//   sin z = z + z^3 S(z^2), S = -1/6 + w/120 - w^2/5040 + w^3/362880: the
//     next term z^11/11! <= 2^-117; S's binary64 part (<= 2^-23.6) within
//     8u: 2^-73.6, times |z^3| <= 2^-25; dd operations 2^-101  <= 2^-98
//   P = 1 + p, p = -a_2/x^2 + a_4/x^4 in binary64 (|p| <= 2^-33.7 at nu =
//     20: a_2 = 1599 1591 / 128): within 6u |p|, and p times the high word
//     of cos z or sin z only (u |p| each)                  <= 2^-83.3
//   Q = a_1/x (a double-double: the remainder of the division is exact
//     by fma) + (-a_3/x^3 + a_5/x^5) (<= 2^-51.7, within 6u): 2^-103 of
//     Q's size (<= 2^-16.3)                                <= 2^-118
//   the table's cos and sin of i/1024 turns, each within 2^-106.5, and the
//     eight dd operations that form B from them             <= 2^-99
//   total                                                  <= 2^-83.0
// The claimed bound is 2^-80, eight times that, plus the terms of P and Q
// not summed: a_6/x^6 ... a_21/x^21, bounded by their values at x = 2^24
// (each falls as x grows).  Summing those and no further is enough by DLMF
// 10.17(iv): for real nu and x > 0, the remainder of P after l terms is
// bounded in magnitude by the first neglected term when l >= max(nu/2 -
// 1/4, 1), that of Q when l >= max(nu/2 - 3/4, 1); ten terms of each (a_0
// ... a_19) satisfy both for nu <= 20, and a_20, a_21 are their first
// neglected terms.
#include "hankel_reference.h"

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace besself::sweep {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

struct dd {
  double h, l;
};

// s + e = a + b exactly (Knuth).
inline dd two_sum(double a, double b) {
  const double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
// s + e = a + b exactly, for |a| >= |b| or a = 0 (Dekker).
inline dd fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}
// p + e = a b exactly (no underflow here: every product is above 2^-300).
inline dd two_prod(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}
inline dd add(dd a, dd b) {  // AccurateDWPlusDW
  dd s = two_sum(a.h, b.h);
  const dd t = two_sum(a.l, b.l);
  s = fast_two_sum(s.h, s.l + t.h);
  return fast_two_sum(s.h, s.l + t.l);
}
inline dd add(dd a, double b) {  // DWPlusFP
  const dd s = two_sum(a.h, b);
  return fast_two_sum(s.h, s.l + a.l);
}
inline dd mul(dd a, dd b) {  // DWTimesDW3
  const dd p = two_prod(a.h, b.h);
  const double t = std::fma(a.l, b.h, std::fma(a.h, b.l, a.l * b.l));
  return fast_two_sum(p.h, p.l + t);
}
inline dd neg(dd a) { return {-a.h, -a.l}; }

dd to_dd(const mpfr_t v) {
  mpfr_t r;
  mpfr_init2(r, mpfr_get_prec(v));
  const double h = mpfr_get_d(v, MPFR_RNDN);
  mpfr_sub_d(r, v, h, MPFR_RNDN);
  const dd out{h, mpfr_get_d(r, MPFR_RNDN)};
  mpfr_clear(r);
  return out;
}

constexpr int kMaxExponent = 104;  // x = m 2^e, 2^23 <= m < 2^24: 1 <= e <= 104 for 2^24 <= x < 2^128
constexpr int kTableBits = 10;     // cos and sin at multiples of 2^-10 of a turn

struct tables {
  u128 turns[kMaxExponent + 1];  // frac(2^e / (2 pi)) 2^128, truncated
  dd cs[1 << kTableBits][2];     // cos, sin of 2 pi i / 1024
  dd two_pi_scaled;              // 2 pi 2^-128: radians per unit of the fixed point
  dd minus_sixth;
  double two_over_pi;
  double a[kHankelMaxOrder + 1][6];  // a_k(nu), k = 0..5
  double tail[kHankelMaxOrder + 1];  // sum of |a_k(nu)| 2^-24k, k = 6..21, rounded up

  tables() {
    mpfr_t pi, v, s, c;
    mpfr_inits2(512, pi, v, s, c, nullptr);
    mpfr_const_pi(pi, MPFR_RNDN);
    for (int e = 0; e <= kMaxExponent; ++e) {
      // 2^e / (2 pi) to 512 bits: its fraction is within 2^-400, so the
      // truncation to 128 bits is within 2^-127.99 of the exact fraction.
      mpfr_ui_div(v, 1, pi, MPFR_RNDN);
      mpfr_mul_2si(v, v, e - 1, MPFR_RNDN);
      mpfr_frac(v, v, MPFR_RNDN);
      mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
      const std::uint64_t hi = mpfr_get_ui(v, MPFR_RNDZ);
      mpfr_sub_ui(v, v, hi, MPFR_RNDN);
      mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
      const std::uint64_t lo = mpfr_get_ui(v, MPFR_RNDZ);
      turns[e] = (static_cast<u128>(hi) << 64) | lo;
    }
    for (int i = 0; i < (1 << kTableBits); ++i) {
      mpfr_mul_si(v, pi, i, MPFR_RNDN);
      mpfr_mul_2si(v, v, 1 - kTableBits, MPFR_RNDN);
      mpfr_sin_cos(s, c, v, MPFR_RNDN);
      cs[i][0] = to_dd(c);
      cs[i][1] = to_dd(s);
    }
    mpfr_mul_2si(v, pi, 1 - 128, MPFR_RNDN);
    two_pi_scaled = to_dd(v);
    mpfr_set_si(v, -1, MPFR_RNDN);
    mpfr_div_ui(v, v, 6, MPFR_RNDN);
    minus_sixth = to_dd(v);
    mpfr_ui_div(v, 2, pi, MPFR_RNDN);
    two_over_pi = mpfr_get_d(v, MPFR_RNDN);
    for (int nu = 0; nu <= kHankelMaxOrder; ++nu) {
      // a_k = a_{k-1} (4 nu^2 - (2k-1)^2) / (8k)
      mpfr_set_ui(v, 1, MPFR_RNDN);
      mpfr_set_ui(s, 0, MPFR_RNDN);
      a[nu][0] = 1;
      for (int k = 1; k <= 21; ++k) {
        mpfr_mul_si(v, v, 4L * nu * nu - (2L * k - 1) * (2L * k - 1), MPFR_RNDN);
        mpfr_div_ui(v, v, 8UL * k, MPFR_RNDN);
        if (k <= 5) a[nu][k] = mpfr_get_d(v, MPFR_RNDN);
        if (k >= 6) {
          mpfr_t t;
          mpfr_init2(t, 512);
          mpfr_abs(t, v, MPFR_RNDN);
          mpfr_mul_2si(t, t, -24 * k, MPFR_RNDN);
          mpfr_add(s, s, t, MPFR_RNDU);
          mpfr_clear(t);
        }
      }
      tail[nu] = mpfr_get_d(s, MPFR_RNDU) * 1.01;
    }
    mpfr_clears(pi, v, s, c, nullptr);
  }
};

// The neighbour of a finite d towards +infinity (dir 1) or -infinity (-1).
double step(double d, int dir) {
  if (d == 0) return dir * 0x1p-1074;
  const std::uint64_t b = std::bit_cast<std::uint64_t>(d);
  return std::bit_cast<double>((d > 0) == (dir > 0) ? b + 1 : b - 1);
}

const tables& the_tables() {
  static const tables t;
  return t;
}

}  // namespace

// Compiled twice, with and without the FMA instructions, chosen at load time:
// std::fma is exact either way, only its speed differs.
__attribute__((target_clones("fma", "default"))) hankel_bracket hankel_bracket_of(char fn, int nu, float xf) {
  const tables& t = the_tables();
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(xf);
  const int e = static_cast<int>(bits >> 23) - 150;  // x = m 2^e
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  // w / (2 pi) mod 1 in units of 2^-128: x / (2 pi) - (2 nu + 1) / 8, the
  // products wrapping modulo one turn.
  u128 turn = static_cast<u128>(m) * t.turns[e];
  turn -= static_cast<u128>(2 * nu + 1) << 125;
  // The nearest multiple i of 2^-10 and the rest r in [-2^-11, 2^-11).
  const u128 i = (turn + (static_cast<u128>(1) << 117)) >> 118;
  const i128 r = static_cast<i128>(turn - (i << 118));
  const dd& c = t.cs[static_cast<unsigned>(i) & ((1u << kTableBits) - 1)][0];
  const dd& s = t.cs[static_cast<unsigned>(i) & ((1u << kTableBits) - 1)][1];
  // r = u 2^64 + l with |u| <= 2^53 (exact in binary64) and 0 <= l < 2^64
  // (rounded: within 2^11 units of 2^-128).  |u 2^64| >= 2^64 >= double(l)
  // unless u = 0, as Fast2Sum needs.
  const double u = static_cast<double>(static_cast<std::int64_t>(r >> 64)) * 0x1p64;
  const dd z = mul(t.two_pi_scaled, fast_two_sum(u, static_cast<double>(static_cast<std::uint64_t>(r))));

  const dd z2 = mul(z, z);
  const double w = z2.h;
  const double cw = w * (0x1.5555555555555p-5 - w * (0x1.6c16c16c16c17p-10 - w * 0x1.a01a01a01a01ap-16));
  const double sw = w * (0x1.1111111111111p-7 - w * (0x1.a01a01a01a01ap-13 - w * 0x1.71de3a556c734p-19));
  const dd cz = add(dd{1, 0}, mul(z2, add(dd{-0.5, 0}, cw)));
  const dd sz = add(z, mul(mul(z, z2), add(t.minus_sixth, sw)));

  // P = 1 + p and Q of 10.17.3, to the terms a_4/x^4 and a_5/x^5.
  const double x = xf;
  const double v = 1 / (x * x);  // x^2 is exact: m^2 < 2^48
  const double* a = t.a[nu];
  const double p = v * (-a[2] + v * a[4]);
  const double qh = a[1] / x;
  const dd q = add(dd{qh, std::fma(-qh, x, a[1]) / x}, v * (-a[3] + v * a[5]) / x);

  // With w = theta_i + z: cos w = c cz - s sz, sin w = s cz + c sz, so
  // P cos w - Q sin w = c U - s V and P sin w + Q cos w = s U + c V.
  const dd U = add(add(cz, p * cz.h), neg(mul(q, sz)));  // P cos z - Q sin z
  const dd V = add(add(sz, p * sz.h), mul(q, cz));       // P sin z + Q cos z
  const dd b = fn == 'j' ? add(mul(c, U), neg(mul(s, V))) : add(mul(s, U), mul(c, V));
  return {b.h, b.l, 0x1p-80 + t.tail[nu], std::sqrt(t.two_over_pi / x)};
}

void hankel_enclose(char fn, int nu, float x, double& lo, double& hi) {
  const hankel_bracket b = hankel_bracket_of(fn, nu, x);
  // C = env' (hi + lo + d), |d| <= bound, env' = env (1 + e1) with |e1| <=
  // 2^-51.9; v = env hi (1 + e2) and hi + lo = hi (1 + e3), |e2|, |e3| <= u:
  // |C - v| <= 1.04 2^-51 |v| + env bound (1 + 2^-51).  The factors 1.125
  // and 1.02 cover that and the rounding of half itself; the step outwards
  // covers the rounding of v -+ half.
  const double v = b.env * b.hi;
  const double half = 0x1.2p-51 * std::fabs(v) + 0x1.05p0 * b.env * b.bound;
  lo = step(v - half, -1);
  hi = step(v + half, 1);
}

}  // namespace besself::sweep
