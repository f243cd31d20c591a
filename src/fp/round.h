// Rounding to binary32 and Ziv's rounding test.
#pragma once

#include <cmath>
#include <cstdint>

#include "fp/bits.h"
#include "fp/dd.h"

namespace besself::detail {

// An approximation of an exact value y with a rigorous bound: |y - v| <= err.
struct approx {
  double v = 0.0;
  double err = 0.0;
};
struct approx_dd {
  dd v;
  double err = 0.0;
};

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

// Rounds hi + lo (|lo| <= ulp(hi)/2, as a normalised double-double) to
// binary32 in the current rounding mode.  If hi is not a boundary, hi + lo
// lies strictly inside the same interval between boundaries as hi.  If it is
// one, the sign of lo decides; moving hi one binary64 step towards lo gives a
// point strictly between the same two boundaries as hi + lo, because
// boundaries are binary64 values at least 2^28 binary64 steps apart.
inline float round_to_binary32(double hi, double lo) noexcept {
  if (lo != 0.0 && is_binary32_boundary(hi)) {
    std::uint64_t b = to_bits(hi);
    bool away = (lo > 0.0) == (hi > 0.0);
    hi = double_from_bits(away ? b + 1 : b - 1);
  }
  return static_cast<float>(hi);
}

// Enclosing endpoints of [v - err, v + err], computed in round-to-nearest.
// Inflating err by err*2^-50 + |v|*2^-51 covers the rounding of the two
// subtractions and of the inflation itself, so lo <= v - err and
// hi >= v + err hold exactly.
struct ends {
  double lo, hi;
};
inline ends enclose(const approx& a) noexcept {
  double e = a.err * (1.0 + 0x1p-50) + std::fabs(a.v) * 0x1p-51;
  return {a.v - e, a.v + e};
}

struct ends_dd {
  dd lo, hi;
};
// As enclose(), for a double-double: e additionally covers the rounding of
// lo -+ e (|lo| <= 2^-53 |hi|, so that rounding is below 2^-106 |hi|).
inline ends_dd enclose(const approx_dd& a) noexcept {
  double e = a.err * (1.0 + 0x1p-50) + std::fabs(a.v.hi) * 0x1p-104;
  return {two_sum(a.v.hi, a.v.lo - e), two_sum(a.v.hi, a.v.lo + e)};
}

// True when |hi + lo| < 2^-126, the smallest normal binary32 magnitude.
inline bool below_smallest_normal(double hi, double lo) noexcept {
  constexpr double kMin = 0x1p-126;
  double m = std::fabs(hi);
  return m < kMin || (m == kMin && lo != 0.0 && (lo < 0.0) != (hi < 0.0));
}

// Ziv's test, done in the caller's rounding mode: if both endpoints round to
// the same binary32 value (compared as bits, so that -0 and +0 differ), every
// value between them does, the exact one included.  A result of +-2^-126
// also needs both endpoints on the same side of 2^-126, since that decides
// the underflow flag where tininess is detected before rounding (PowerPC);
// every other tininess threshold is a rounding boundary already.
inline bool rounds_uniquely(const ends& e, float& out) noexcept {
  float a = static_cast<float>(e.lo);
  float b = static_cast<float>(e.hi);
  out = a;
  if (to_bits(a) != to_bits(b)) return false;
  if (std::fabs(a) != 0x1p-126f) return true;
  return below_smallest_normal(e.lo, 0.0) == below_smallest_normal(e.hi, 0.0);
}
inline bool rounds_uniquely(const ends_dd& e, float& out) noexcept {
  float a = round_to_binary32(e.lo.hi, e.lo.lo);
  float b = round_to_binary32(e.hi.hi, e.hi.lo);
  out = a;
  if (to_bits(a) != to_bits(b)) return false;
  if (std::fabs(a) != 0x1p-126f) return true;
  return below_smallest_normal(e.lo.hi, e.lo.lo) == below_smallest_normal(e.hi.hi, e.hi.lo);
}

}  // namespace besself::detail
