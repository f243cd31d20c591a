// SPDX-License-Identifier: MIT
// Polynomial evaluation with a fixed order of operations (Horner, Estrin),
// so that every platform evaluates the same sequence of roundings.
#pragma once

#include <array>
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

// c[0] + c[1] d + ... + c[N-1] d^(N-1) by Estrin's scheme, level by level:
// v_j <- v_2j + v_2j+1 p (v_2j alone for an odd last one), p <- p^2 between
// levels.  Its dependency chain is about log2 N products and sums deep
// rather than N - 1 of each (Horner), which is what decides the latency;
// the table generators under tools/fit bound exactly this order of
// operations (estrin_node).
template <int N>
inline double estrin_level(const std::array<double, N>& v, double p) noexcept {
  if constexpr (N == 1) {
    return v[0];
  } else {
    constexpr int M = (N + 1) / 2;
    std::array<double, M> w;
#pragma GCC unroll 16
    for (int j = 0; j < M; ++j) w[j] = 2 * j + 1 < N ? v[2 * j] + v[2 * j + 1] * p : v[2 * j];
    if constexpr (M == 1) return w[0];
    else return estrin_level<M>(w, p * p);
  }
}
template <int N>
inline double estrin(const double* c, double d) noexcept {
  std::array<double, N> v;
#pragma GCC unroll 16
  for (int i = 0; i < N; ++i) v[i] = c[i];
  return estrin_level<N>(v, d);
}

}  // namespace besself::detail
