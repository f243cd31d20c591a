// SPDX-License-Identifier: MIT
// Typed bit access for binary32 and binary64 (std::bit_cast, never unions).
#pragma once

#include <bit>
#include <cstdint>

namespace besself::detail {

constexpr std::uint64_t to_bits(double x) noexcept { return std::bit_cast<std::uint64_t>(x); }
constexpr std::uint32_t to_bits(float x) noexcept { return std::bit_cast<std::uint32_t>(x); }
constexpr double double_from_bits(std::uint64_t b) noexcept { return std::bit_cast<double>(b); }
constexpr float float_from_bits(std::uint32_t b) noexcept { return std::bit_cast<float>(b); }

// Biased exponent field of a binary64 value (0 for zero and subnormals, 0x7ff for inf/NaN).
constexpr int biased_exponent(double x) noexcept { return static_cast<int>((to_bits(x) >> 52) & 0x7ff); }

// 2^k for -1022 <= k <= 1023, exactly.
constexpr double pow2(int k) noexcept {
  return double_from_bits(static_cast<std::uint64_t>(k + 1023) << 52);
}

// x * 2^k, exact while the result is a normal binary64 and x is normal; a
// stand-in for std::ldexp that is constexpr and does no error handling.
constexpr double scale2(double x, int k) noexcept {
  while (k > 1000) { x *= pow2(1000); k -= 1000; }
  while (k < -1000) { x *= pow2(-1000); k += 1000; }
  return x * pow2(k);
}

}  // namespace besself::detail
