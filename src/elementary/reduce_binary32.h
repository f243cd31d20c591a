// SPDX-License-Identifier: MIT
// Reduction modulo pi/2 specialised to binary32 arguments x >= 2^24:
// x = k pi/2 + r, |r| <= pi/4 (1 + 2^-51), with r in binary64.
//
// x = M 2^e exactly, M the 24-bit integer significand and 1 <= e <= 104.
// Bits b_i of 2/pi (2/pi = sum_{i>=1} b_i 2^-i) with i <= e - 2 contribute
// M 2^(e-i) b_i, a multiple of 4, to x 2/pi: they are skipped.  The 128 bits
// from index a = e - 1 on form an integer W (index 0, the integer bit of
// 2/pi, is 0), and
//   x 2/pi = M W 2^-126 + t (mod 4),   0 <= t < M 2^-126 <= 2^-102,
// so the low 128 bits of M W are x 2/pi modulo 4 in units of 2^-126 (two
// integer bits, 126 fraction bits), found with one 64x64 -> 128-bit product
// and one low product.  Rounding the fraction to the nearest integer k
// leaves f in [-1/2, 1/2] as a signed 128-bit fixed-point number.
//
// Integer arithmetic throughout up to f: the same bits on every platform and
// in every rounding mode.  Then |f| from its leading 64 bits (truncation
// < 2^-63 relative), converted to binary64 as two exact 32-bit halves and
// one addition (one rounding, < 2^-52 relative in any mode), scaled exactly
// by a power of two, and multiplied by pi/2 rounded to nearest (< 2^-53
// relative) with one more rounding.  With the tail t (< 2^-102 in units of a
// quarter turn, below 2^-71 |r| because |r| >= 2^-30.35), in any rounding
// mode:
//   |r - (x - k pi/2)| <= kReduceBinary32Err |r|,  2.51 2^-52.
// No binary32 x >= 2^24 comes closer than 2^-29.2 to a multiple of pi/2
// (0x1.f37c8ap+95, found exhaustively over the binary32 values by
// tools/elementary/pio2_worst_cases.cpp); an x with |f| < 2^-31 (|r| <
// 2^-30.35) would break the relative bound, and the function reports it
// (returning -1) rather than relying on that search.
//
// No floating-point flag other than inexact can be raised: the operands and
// results are normal binary64 values between 2^-130 and 2^64.
#pragma once

#include <bit>
#include <cstdint>

#include "fp/constants.h"
#include "fp/bits.h"

namespace besself::detail {

inline constexpr double kReduceBinary32Err = 2.51 * 0x1p-52;

namespace reduce32 {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

// The bits of 2/pi preceded by one zero word, so that a window may start at
// the integer bit (index 0): bit i of 2/pi is bit i + 31 of this string.
struct padded_bits {
  u32 w[1 + sizeof(kTwoOverPiBits) / sizeof(u32)];
};
inline constexpr padded_bits kBits = [] {
  padded_bits p{};
  for (std::size_t i = 0; i < sizeof(kTwoOverPiBits) / sizeof(u32); ++i) p.w[i + 1] = kTwoOverPiBits[i];
  return p;
}();

// The exact product a b = hi 2^64 + lo (four 32-bit products where the
// compiler has no 128-bit integers, as on 32-bit PowerPC).
inline void mul64(u64 a, u64 b, u64& hi, u64& lo) noexcept {
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  hi = static_cast<u64>(p >> 64);
  lo = static_cast<u64>(p);
#else
  const u64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u64 mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  lo = (mid << 32) | (p00 & 0xffffffffu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
#endif
}

}  // namespace reduce32

// For a binary32 value x with 2^24 <= x < 2^128 (given as binary64): k mod 4
// (0..3) and r, or -1 when |f| < 2^-31 (never for binary32 x, see above).
inline int reduce_pio2_binary32(double x, double& r) noexcept {
  using namespace reduce32;
  const u64 b = to_bits(x);
  const u64 m = ((b >> 29) & 0x7fffffu) | 0x800000u;   // the 24-bit significand M
  const int e = static_cast<int>(b >> 52) - 1023 - 23;  // x = M 2^e, 1 <= e <= 104
  // The window starts at bit a = e - 1 of 2/pi, bit e + 30 of kBits.
  const int start = e + 30;
  const int w = start >> 5, sh = start & 31;
  const u64 A = (u64{kBits.w[w]} << 32) | kBits.w[w + 1];
  const u64 B = (u64{kBits.w[w + 2]} << 32) | kBits.w[w + 3];
  const u64 C = u64{kBits.w[w + 4]} << 32;
  // sh < 32, so the shifts by 64 - sh stay below 64.
  const u64 wh = sh ? (A << sh) | (B >> (64 - sh)) : A;
  const u64 wl = sh ? (B << sh) | (C >> (64 - sh)) : B;
  // The low 128 bits of M W: (top, bottom).
  u64 ph, pl;
  mul64(m, wl, ph, pl);
  const u64 top = m * wh + ph;
  const u64 bottom = pl;
  // Two integer bits, then the fraction as a signed number g 2^-128 in
  // [-1/2, 1/2): its top bit set means a fraction >= 1/2, rounded up.
  u64 gh = (top << 2) | (bottom >> 62), gl = bottom << 2;
  const bool neg = (gh >> 63) != 0;
  const int k = static_cast<int>(((top >> 62) + (neg ? 1u : 0u)) & 3u);
  if (neg) {
    gl = ~gl + 1;
    gh = ~gh + (gl == 0 ? 1 : 0);
  }
  // |f| = (gh 2^64 + gl) 2^-128 >= 2^-31 when gh >= 2^33.
  if (gh < (u64{1} << 33)) return -1;
  const int lz = std::countl_zero(gh);
  const u64 lead = lz ? (gh << lz) | (gl >> (64 - lz)) : gh;
  // lead 2^-(64 + lz) = |f| (1 - delta), 0 <= delta < 2^-63.
  const double f = (static_cast<double>(static_cast<u32>(lead >> 32)) * 0x1p32 +
                    static_cast<double>(static_cast<u32>(lead))) *
                   pow2(-64 - lz);
  const double rr = f * kPiOver2.hi;
  r = neg ? -rr : rr;
  return k;
}

}  // namespace besself::detail
