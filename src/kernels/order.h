// SPDX-License-Identifier: MIT
// Orders as magnitudes: nu = |n| fits an unsigned 32-bit integer for every
// int32 n, including -2^31 (whose magnitude 2^31 is even).
#pragma once

#include <cstdint>

namespace besself::detail {

constexpr std::uint32_t order_magnitude(int n) noexcept {
  return n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
}

}  // namespace besself::detail
