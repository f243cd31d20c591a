// SPDX-License-Identifier: MIT
// J_n and Y_n of small orders from per-order tables (bessel/per_order.h).
//
// Error budget: every bound comes from the generator (e0 + e1 |d|, with
// u = 2^-52 per operation of the evaluation below, valid in every rounding
// mode), for exactly this order of operations: R over k_1 .. k_D by
// Estrin's scheme (D the table's padded degree), then k[0] + (k0_lo + d R),
// then the product by m (d on zero-centred pieces,
// exactly 1 elsewhere).  The bound e0 + e1 |d| itself is computed in two
// roundings, covered by the generator's factor 1 + 2^-50.
#include "bessel/per_order.h"

#include <array>
#include <cmath>

#include "bessel/per_order_table.h"
#include "fp/bits.h"

namespace besself::detail {
namespace {

namespace tbl = per_order_table;

// c_0 + c_1 d + ... + c_(N-1) d^(N-1) by Estrin's scheme, level by level:
// v_j <- v_2j + v_2j+1 p (v_2j alone for an odd last one), p <- p^2 between
// levels.  Its dependency chain is about log2 N products and sums deep
// rather than N - 1 of each (Horner), which is what decides the latency;
// the generator bounds exactly this order of operations.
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

// k[0] + (k0_lo + d R(d)), R over k_1..k_D by estrin().
template <int D, class P>
inline double poly(const P& p, double d) noexcept {
  return p.k[0] + (p.k0_lo + estrin<D>(p.k + 1, d) * d);
}

// On midpoint pieces c_lo = 0 and x - c_hi is exact (c_hi is a multiple of
// 2^-5 within 1/4 of x, x binary32); on zero-centred ones x - c_hi is exact
// by Sterbenz's lemma and d errs by u |d|, which the generator's e1 covers.
// m = d * at_zero + (1 - at_zero) is d or exactly 1 in every rounding mode:
// arithmetic rather than a branch, since the two kinds alternate.
inline bounded<double> piece(const tbl::piece& p, double x) noexcept {
  const double d = (x - p.c_hi) - p.c_lo;
  const double s = poly<tbl::kPieceDegree>(p, d);
  const double m = d * p.at_zero + (1.0 - p.at_zero);
  return {m * s, p.e0 + p.e1 * std::fabs(d)};
}

inline bounded<double> window(const tbl::window& w, double x) noexcept {
  const double d = (x - w.z_hi) - w.z_lo;
  return {d * poly<tbl::kWindowDegree>(w, d), w.e0 + w.e1 * std::fabs(d)};
}

// The piece of 1/2 <= x < 32 (as bessel/bessel01.cpp): [1/2, 4) eight per
// octave, indexed by the exponent and the first three fraction bits (bits
// 63-49 of the binary64 value); then width 1/2, index 24 + (x - 4) 2 =
// 16 + 2x truncated (2x is exact; its conversion raises at most inexact,
// which the rounded result raises anyway).  Both are formed and one is
// chosen by a mask: x on either side of 4 is common, and a mispredicted
// branch would cost more than the two.
inline int piece_index(double x) noexcept {
  constexpr int kFirst = static_cast<int>(0x3FE0000000000000ull >> 49);  // 0.5
  const int by_bits = static_cast<int>(to_bits(x) >> 49) - kFirst;
  const int by_width = 16 + static_cast<int>(x * 2.0);
  const int below = -static_cast<int>(x < 4.0);
  return (by_bits & below) | (by_width & ~below);
}

}  // namespace

bounded<double> per_order_value(std::uint32_t nu, bool y, double x) noexcept {
  constexpr bounded<double> kNone{0.0, -1.0};
  if (nu >= 2 && nu <= tbl::kPieceMaxOrder && x >= 0.5 && x < 32.0) {
    // One flat index, so that one address is formed for every field.
    const tbl::piece* const first = &tbl::kPiece[0][0][0];
    return piece(first[((nu - 2) * 2 + y) * tbl::kPieces + piece_index(x)], x);
  }
  if (nu > tbl::kWindowMaxOrder || !(x < tbl::kWindowEnd)) return kNone;
  // x < 96: the conversion is exact truncation in every rounding mode.
  const unsigned cell = tbl::kWindowCell[nu][y][static_cast<int>(x)];
  if (cell == 0xFF) return kNone;
  const tbl::window& w = tbl::kWindow[tbl::kWindowFirst[nu][y] + cell];
  if (!(std::fabs(x - w.z_hi) <= tbl::kRadius)) return kNone;
  return window(w, x);
}

}  // namespace besself::detail
