// SPDX-License-Identifier: MIT
// Multi-word arithmetic of a precision chosen at run time, for the
// rising-precision last path (bessel/rising.cpp): numbers of n 32-bit limbs
// (up to kMwMaxLimbs) with a binary exponent, and balls (a midpoint with a
// radius) on them, so that every bound is carried along with the value.
//
// Numbers.  A nonzero mw is (-1)^neg 0.d[0] d[1] ... d[n-1] 2^e in base
// 2^32, d[0] >= 2^31 (the mantissa lies in [1/2, 1)), so |v| < 2^e.  Every
// operation computes its exact result, or one within the dropped bits below
// (mw.cpp, per operation), and truncates it towards zero to n limbs: the
// result r errs from the exact value by less than 2^(r.e + 1 - 32 n)
// (mw_round_bound).  Integer limbs make that bound independent of the
// rounding mode and of the platform (32 x 32 -> 64-bit products only).  The
// exponent is an int: every magnitude met here lies within 2^+-2^20.
//
// Radii.  A mw_mag is an upper bound m 2^e (m a binary64 value, kept in
// [1/2, 1) or 0): its operations round up by a factor 1 + 2^-50 after each
// binary64 operation, whose error in round-to-nearest is below 2^-53 of
// the result (no overflow or underflow: the exponent is separate).
#pragma once

#include <cstdint>
#include <cstring>

#include "fp/bounded.h"
#include "fp/dd.h"

namespace besself::detail {

inline constexpr int kMwMaxLimbs = 120;
// The largest precision, in 64-bit words, that the rounding driver's
// rising loop asks for (fp/ziv.h): a guard against a fault in a bound,
// never reached by a correct one.
inline constexpr int kRisingMaxWords = 32;

struct mw {
  int n = 2;  // limbs in use
  int e = 0;
  bool neg = false;
  bool zero = true;
  std::uint32_t d[kMwMaxLimbs];
  // Copies move the n limbs in use only.
  mw() = default;
  mw(const mw& o) noexcept { *this = o; }
  mw& operator=(const mw& o) noexcept {
    n = o.n;
    e = o.e;
    neg = o.neg;
    zero = o.zero;
    std::memcpy(d, o.d, sizeof(std::uint32_t) * static_cast<unsigned>(o.n));
    return *this;
  }
};

struct mw_mag {
  double m = 0.0;  // in [1/2, 1), or 0
  int e = 0;
};

// n limbs, value x exactly (a binary64 value has at most 53 bits; n >= 2).
mw mw_from(int n, double x) noexcept;
mw mw_add(const mw& a, const mw& b) noexcept;
mw mw_sub(const mw& a, const mw& b) noexcept;
mw mw_mul(const mw& a, const mw& b) noexcept;
mw mw_mul_u32(const mw& a, std::uint32_t k) noexcept;
mw mw_div_u32(const mw& a, std::uint32_t k) noexcept;  // 1 <= k < 2^16
mw mw_scale(const mw& a, int k) noexcept;               // a 2^k, exact
mw mw_neg(const mw& a) noexcept;
mw mw_trunc(const mw& a) noexcept;             // the integer part, towards zero (exact)
unsigned mw_low2(const mw& a) noexcept;        // |the integer part| mod 4
double mw_approx(const mw& a) noexcept;        // the nearest binary64 value (0 below 2^-1073)
// The double-double nearest to v in the sense that matters next to a
// rounding boundary: hi is v rounded to nearest binary64 (ties to even, by
// integer operations), lo is v - hi rounded to nearest.  err receives a
// bound on |v - hi - lo|: 2^-52 |lo| plus the subtraction's and a
// subnormal lo's rounding.  v must lie within 2^-1000 and 2^1000.
dd mw_to_dd(const mw& v, double& err) noexcept;

mw_mag mag_of(const mw& v) noexcept;  // an upper bound of |v| within 2^-31 of it (0 for zero)
mw_mag mag_from(double x) noexcept;   // |x|, exactly
mw_mag mag_add(mw_mag a, mw_mag b) noexcept;
mw_mag mag_mul(mw_mag a, mw_mag b) noexcept;
mw_mag mag_scale(mw_mag a, int k) noexcept;  // a 2^k
double mag_to_double(mw_mag a) noexcept;  // an upper bound: +inf above 2^1000, at least 2^-1074
// A lower bound of |v| for v != 0: 2^(e-1).  Radii are compared with it.
inline int mw_low_exponent(const mw& v) noexcept { return v.e - 1; }
// The bound on an operation's rounding error for its result r (above).
inline mw_mag mw_round_bound(const mw& r) noexcept { return r.zero ? mw_mag{} : mw_mag{0.5, r.e + 2 - 32 * r.n}; }

// A ball: the exact value lies within r of v.
struct ball {
  mw v;
  mw_mag r;
};

ball ball_from(int n, double x) noexcept;  // exact
ball ball_add(const ball& a, const ball& b) noexcept;
ball ball_sub(const ball& a, const ball& b) noexcept;
ball ball_mul(const ball& a, const ball& b) noexcept;
ball ball_mul_u32(const ball& a, std::uint32_t k) noexcept;
ball ball_div_u32(const ball& a, std::uint32_t k) noexcept;  // 1 <= k < 2^16
// 1 / b, with a radius of 2^(2^20) (no bound) when b comes near zero.
ball ball_inv(const ball& b) noexcept;
ball ball_scale(const ball& a, int k) noexcept;
ball ball_neg(const ball& a) noexcept;
inline void ball_widen(ball& a, mw_mag r) noexcept { a.r = mag_add(a.r, r); }
// An upper bound of |x| for every x in the ball.
inline mw_mag ball_upper(const ball& a) noexcept { return mag_add(mag_of(a.v), a.r); }
// True when the ball excludes zero.
bool ball_nonzero(const ball& a) noexcept;
// The ball as a double-double with a rigorous bound (mw_to_dd plus the
// radius); false when the midpoint is outside mw_to_dd's range.
bool ball_to_bounded(const ball& a, bounded<dd>& out) noexcept;

}  // namespace besself::detail
