// SPDX-License-Identifier: MIT
// Reduction of a phase x - c pi/4 modulo 2 pi, specialised to binary32
// arguments x >= 2^24: the phase in turns, x/(2 pi) - c/8 (mod 1), as the
// nearest of 512 table angles and a fixed-point remainder,
//   x/(2 pi) - c/8 = (index + (offset + d) 2^-64) / 512   (mod 1),
// with index in [0, 512), offset a signed 64-bit integer in [-2^63, 2^63)
// and 0 <= d < 1 + 2^-31: the remainder lies within half a step of the
// table angle, and the rounding of index and offset leaves at most one unit
// of 2^-64 steps (an angle of 2 pi 2^-73, kTurnUnitUp).
//
// x = M 2^e exactly, M the 24-bit integer significand and 1 <= e <= 104.
// Bits c_i of 1/(2 pi) = sum_{i>=1} c_i 2^-i with i <= e contribute whole
// turns M 2^(e-i) c_i and are skipped; the 128 bits from i = e + 1 on form
// an integer W_e (kTurnWindows, built at compile time from the bits of 2/pi,
// c_i = b_(i-2)), and
//   x/(2 pi) = M W_e 2^-128 + t (mod 1),   0 <= t < M 2^-128 < 2^-104,
// so the low 128 bits of M W_e are the phase in units of 2^-128 turns: one
// 24 x 64 -> 88-bit product and one low 64-bit product, no shift that
// depends on e.  Subtracting c/8 turn is a subtraction from the top word;
// the top 9 bits, rounded, are the index, and the next 64 bits, read as a
// signed number, the remainder offset from it.  Truncating the bits below
// them (< 1 unit) and t (< 2^-31 units) gives d.
//
// Integer arithmetic throughout: the same bits on every platform, in every
// rounding mode, and no floating-point flag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fp/bits.h"
#include "fp/constants.h"

namespace besself::detail {

namespace reduce32 {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

// Bit i >= 0 of 2/pi (i = 0 the integer bit, 0).
constexpr u64 two_over_pi_bit(int i) {
  if (i == 0) return 0;
  const int k = i - 1;
  return (kTwoOverPiBits[k / 32] >> (31 - k % 32)) & 1u;
}

inline constexpr int kMinExponent = 1, kMaxExponent = 104;

// W_e = sum_{j=1}^{128} c_(e+j) 2^(128-j) = hi[e - 1] 2^64 + lo[e - 1], for
// e = 1 .. 104: bits e - 1 .. e + 126 of 2/pi (index at most 230 of the 1280
// in kTwoOverPiBits).  Two arrays, so that an index scales by 8.
struct windows {
  u64 hi[kMaxExponent - kMinExponent + 1], lo[kMaxExponent - kMinExponent + 1];
};
inline constexpr windows kTurnWindows = [] {
  windows t{};
  for (int e = kMinExponent; e <= kMaxExponent; ++e) {
    u64 hi = 0, lo = 0;
    for (int j = 0; j < 64; ++j) hi = (hi << 1) | two_over_pi_bit(e - 1 + j);
    for (int j = 64; j < 128; ++j) lo = (lo << 1) | two_over_pi_bit(e - 1 + j);
    t.hi[e - kMinExponent] = hi;
    t.lo[e - kMinExponent] = lo;
  }
  return t;
}();

// m w = hi 2^64 + lo exactly, for m < 2^24 (two 24 x 32-bit products where
// the compiler has no 128-bit integers, as on 32-bit PowerPC).
inline void mul24x64(u64 m, u64 w, u64& hi, u64& lo) noexcept {
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 p = static_cast<unsigned __int128>(m) * w;
  hi = static_cast<u64>(p >> 64);
  lo = static_cast<u64>(p);
#else
  const u64 p0 = m * (w & 0xffffffffu), p1 = m * (w >> 32);  // each < 2^56
  const u64 mid = (p0 >> 32) + (p1 & 0xffffffffu);           // < 2^33
  lo = (mid << 32) | (p0 & 0xffffffffu);
  hi = (p1 >> 32) + (mid >> 32);
#endif
}

}  // namespace reduce32

inline constexpr int kTurnIndexBits = 9;  // 512 table angles per turn

struct turn_phase {
  unsigned index;       // 0 .. 511
  std::int64_t offset;  // in units of 2^-64 steps of 1/512 turn
};

// For a binary32 value x with 2^24 <= x < 2^128 and 0 <= c < 2^32:
// x/(2 pi) - c/8 (mod 1) as index and offset (above).
inline turn_phase reduce_turns_binary32(float x, std::uint32_t c) noexcept {
  using namespace reduce32;
  const u32 b = to_bits(x);
  const u64 m = (b & 0x7fffffu) | 0x800000u;  // the 24-bit significand M
  // x = M 2^e, e = biased exponent - 150, 1 <= e <= 104.
  const std::size_t row = (b >> 23) - (150u + kMinExponent);
  u64 ph, pl;
  mul24x64(m, kTurnWindows.lo[row], ph, pl);
  // The phase minus c/8 turn, (top, pl) in units of 2^-128 turns (mod 1):
  // c/8 turn is c 2^61 in the top word; unsigned arithmetic wraps modulo
  // 2^64, i.e. modulo whole turns.  The carry ph, the last to arrive, is
  // added last.
  const u64 top = (m * kTurnWindows.hi[row] - (u64{c} << 61)) + ph;
  constexpr int s = kTurnIndexBits;
  // Rounded: the remainder's leading bit (1/2 step) carries into the index.
  const unsigned index = static_cast<unsigned>((top + (u64{1} << (63 - s))) >> (64 - s));
  const u64 rest = (top << s) | (pl >> (64 - s));
  return {index, static_cast<std::int64_t>(rest)};
}

}  // namespace besself::detail
