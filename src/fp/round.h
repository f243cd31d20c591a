// SPDX-License-Identifier: MIT
// Rounding to binary32 and Ziv's rounding test.
#pragma once

#include <cmath>
#include <cstdint>

#include "fp/bits.h"
#include "fp/bounded.h"
#include "fp/dd.h"

namespace besself::detail {

// True when the binary64 value x is a rounding boundary for binary32: a
// binary32 value (normal or subnormal) or the midpoint of two consecutive
// ones.  These are the multiples of 2^q with q = max(e - 24, -150), where
// 2^e <= |x| < 2^(e+1).  Zero counts as a boundary.
inline bool is_binary32_boundary(double x) noexcept {
  std::uint64_t b = to_bits(x) & ~(std::uint64_t{1} << 63);
  if (b == 0) return true;
  int be = static_cast<int>(b >> 52);
  if (be == 0) return false;  // binary64 subnormal: far below 2^-150
  int e = be - 1023;
  int q = e - 24 > -150 ? e - 24 : -150;
  int zero_bits = q - (e - 52);  // trailing significand bits that must be 0
  if (zero_bits <= 0) return true;
  if (zero_bits > 52) return false;  // |x| < 2^q: below the smallest boundary step
  return (b & ((std::uint64_t{1} << zero_bits) - 1)) == 0;
}

// x86-64 detects tininess after rounding: in round-to-nearest a value just
// below 2^-126 that rounds to 2^-126 underflows below 2^-126 - 2^-151 and not
// above (rounded to 24 bits with an unbounded exponent it gives 2^-126
// there).  Unlike the other thresholds of a flag this is no rounding boundary.
inline constexpr double kTinyAfterRoundingNearest = 0x1.ffffffp-127;  // 2^-126 - 2^-151

// A binary64 point that rounds to binary32 like hi + lo (|lo| <= ulp(hi)/2,
// a normalised double-double) in every mode, with the same flags.  If hi is
// no boundary (nor the threshold above), hi + lo lies strictly inside the
// same interval between such points as hi.  If it is one, the sign of lo
// decides; moving hi one binary64 step towards lo gives a point strictly
// between the same two as hi + lo, because they are binary64 values at least
// 2^28 binary64 steps apart.  Bit operations and comparisons only: no
// rounding, no flag.
inline double binary32_point(double hi, double lo) noexcept {
  if (lo != 0.0 && (is_binary32_boundary(hi) || std::fabs(hi) == kTinyAfterRoundingNearest)) {
    std::uint64_t b = to_bits(hi);
    bool away = (lo > 0.0) == (hi > 0.0);
    hi = double_from_bits(away ? b + 1 : b - 1);
  }
  return hi;
}

// hi + lo rounded to binary32 in the current rounding mode.
inline float round_to_binary32(double hi, double lo) noexcept { return static_cast<float>(binary32_point(hi, lo)); }

// Enclosing endpoints of [v - err, v + err], computed in round-to-nearest.
// Inflating err by err*2^-50 + |v|*2^-51 covers the rounding of the two
// subtractions and of the inflation itself, so lo <= v - err and
// hi >= v + err hold exactly.
struct ends {
  double lo, hi;
};
inline ends enclose(const bounded<double>& a) noexcept {
  double e = a.err * (1.0 + 0x1p-50) + std::fabs(a.v) * 0x1p-51;
  return {a.v - e, a.v + e};
}

struct ends_dd {
  dd lo, hi;
};
// As enclose(), for a double-double: e additionally covers the rounding of
// lo -+ e, below 2^-52 (|lo| + e) in any rounding mode, which
// err 2^-50 + |lo| 2^-51 exceeds with e's own two roundings; the sums with
// hi are exact (two_sum).  The inflation is relative to lo (never more than
// the 2^-104 |hi| it replaces, |lo| <= 2^-53 |hi|), so that a value hi + lo
// next to a rounding boundary hi, the exact leading term of a series,
// decides by the sign of lo.
inline ends_dd enclose(const bounded<dd>& a) noexcept {
  double e = a.err * (1.0 + 0x1p-50) + std::fabs(a.v.lo) * 0x1p-51;
  return {two_sum(a.v.hi, a.v.lo - e), two_sum(a.v.hi, a.v.lo + e)};
}

// For two points that round to the same result +-2^-126 or +-FLT_MAX: true
// when both lie strictly on the same side of every threshold where, for such
// a result, a flag changes on one of the platforms: underflow at 2^-126
// (PowerPC detects tininess before rounding), at 2^-126 - 2^-150 (x86-64,
// rounding away from zero) and at 2^-126 - 2^-151 (x86-64, to nearest);
// overflow at 2^128 (a result of FLT_MAX rounded towards zero).  Every other
// threshold of a flag is a rounding boundary already.
inline bool flags_agree(double p, double q) noexcept {
  const double a = std::fabs(p), b = std::fabs(q);
  auto same_side = [a, b](double t) { return a != t && b != t && (a < t) == (b < t); };
  return same_side(0x1p-126) && same_side(0x1.fffffep-127) && same_side(kTinyAfterRoundingNearest) &&
         same_side(0x1p128);
}

// Ziv's test, done in the caller's rounding mode: if both endpoints round to
// the same binary32 value (compared as bits, so that -0 and +0 differ), every
// value between them does, the exact one included.  A result of +-2^-126 or
// +-FLT_MAX also needs the endpoints on the same side of the thresholds of
// its flags (flags_agree).
//
// point receives the endpoint to round for the result: one that is not a
// binary32 value itself (two distinct points that round alike cannot both
// be), so that its rounding raises inexact, as the exact value's does, and
// underflow or overflow exactly when the exact value's does.  The exact
// value is never a binary32 value once the special arguments are taken.
inline bool rounds_uniquely(const ends& e, float& out, double& point) noexcept {
  float a = static_cast<float>(e.lo);
  float b = static_cast<float>(e.hi);
  out = a;
  point = static_cast<double>(a) == e.lo ? e.hi : e.lo;
  if (to_bits(a) != to_bits(b)) return false;
  // The usual case first: a magnitude strictly between 2^-126 and FLT_MAX.
  const std::uint32_t m = to_bits(a) & 0x7fffffffu;
  constexpr std::uint32_t kMin = 0x00800000u, kMax = 0x7f7fffffu;  // 2^-126, FLT_MAX
  if (m - (kMin + 1) < kMax - (kMin + 1)) return true;
  return (m != kMin && m != kMax) || flags_agree(e.lo, e.hi);
}
// The same for a double-double enclosure, through its ends' binary32 points.
inline bool rounds_uniquely(const ends_dd& e, float& out, double& point) noexcept {
  return rounds_uniquely(ends{binary32_point(e.lo.hi, e.lo.lo), binary32_point(e.hi.hi, e.hi.lo)}, out, point);
}
template <class Ends>
inline bool rounds_uniquely(const Ends& e, float& out) noexcept {
  double point;
  return rounds_uniquely(e, out, point);
}

}  // namespace besself::detail
