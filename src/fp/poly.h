// SPDX-License-Identifier: MIT
// Polynomial evaluation with a fixed order of operations (Horner), so that
// every platform evaluates the same sequence of roundings.
#pragma once

#include <cstddef>

#include "fp/dd.h"

namespace besself::detail {

// c[0] + c[1] x + ... + c[N-1] x^(N-1).
template <class T, class C, std::size_t N>
inline T horner(T x, const C (&c)[N]) noexcept {
  T r = T(c[N - 1]);
  for (std::size_t i = N - 1; i-- > 0;) r = r * x + T(c[i]);
  return r;
}

// The same with a run-time length (n >= 1).
template <class T, class C>
inline T horner(T x, const C* c, std::size_t n) noexcept {
  T r = T(c[n - 1]);
  for (std::size_t i = n - 1; i-- > 0;) r = r * x + T(c[i]);
  return r;
}

}  // namespace besself::detail
