// SPDX-License-Identifier: MIT
// Special results that must raise a flag.  The operands are volatile so the
// operation happens at run time, in the caller's environment.
#pragma once

namespace besself::detail {

// A quiet NaN, raising invalid (0/0).
inline float invalid_nan() noexcept {
  volatile float zero = 0.0f;
  return zero / zero;
}

// An infinity of the given sign, raising divide-by-zero (+-1/0).
inline float pole(bool negative) noexcept {
  volatile float zero = 0.0f;
  return (negative ? -1.0f : 1.0f) / zero;
}

}  // namespace besself::detail
