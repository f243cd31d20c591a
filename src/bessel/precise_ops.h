// SPDX-License-Identifier: MIT
// The triple-double operations of the large-order last method
// (precise_geometry.cpp, precise_sums.cpp), each once and out of line: the
// method runs only when every other enclosure left the rounding undecided,
// so its code size matters more than its speed.  Bounds as fp/td.h states
// them: add 2^-153 of the operands' magnitudes, mul 2^-151 of their
// product, div 2^-143 and root 2^-144 of the result.
#pragma once

#include "fp/td.h"

namespace besself::detail::large_order {

inline constexpr td kOne{1.0, 0.0, 0.0};
constexpr td tdv(double v) noexcept { return {v, 0.0, 0.0}; }

namespace tdo {
td add(const td& x, const td& y) noexcept;
td mul(const td& x, const td& y) noexcept;
td div(const td& x, const td& y) noexcept;
td root(const td& x) noexcept;
}  // namespace tdo

// The cube root of a > 0, relative error below 2^-148.5
// (precise_geometry.cpp).
td cbrt_td(const td& a) noexcept;

}  // namespace besself::detail::large_order
