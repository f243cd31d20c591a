// SPDX-License-Identifier: MIT
// J_n and Y_n of small orders from per-order tables (bessel/per_order.h).
//
// Error budget: every bound comes from the generators (e0 + e1 |d|, with
// u = 2^-52 per operation, valid in every rounding mode), for exactly the
// order of operations of bessel/table_piece.h: R over k_1 .. k_D by
// Estrin's scheme (D the table's padded degree), then k[0] + (k0_lo + d R),
// then the product by m (d on zero-centred pieces and windows, exactly 1
// elsewhere).  The bound e0 + e1 |d| itself is computed in two roundings,
// covered by the generators' factor 1 + 2^-50.
#include "bessel/per_order.h"

#include <cmath>

#include "bessel/bessel01_table.h"
#include "bessel/per_order_table.h"
#include "bessel/table_piece.h"
#include "fp/poly.h"

namespace besself::detail {
namespace {

namespace tbl = per_order_table;
namespace b01 = bessel01_table;

inline bounded<double> window(const tbl::window& w, double x) noexcept {
  const double d = (x - w.z_hi) - w.z_lo;
  const double s = w.k[0] + (w.k0_lo + estrin<tbl::kWindowDegree>(w.k + 1, d) * d);
  return {d * s, w.e0 + w.e1 * std::fabs(d)};
}

}  // namespace

bounded<double> per_order_value(std::uint32_t nu, bool y, double x) noexcept {
  constexpr bounded<double> kNone{0.0, -1.0};
  static_assert(b01::kPieces == tbl::kPieces, "one piece index for both tables");
  if (nu <= tbl::kPieceMaxOrder && x >= 0.5 && x < 32.0) {
    const int i = table_piece_index(x);
    // Orders 0 and 1: bessel01's pieces, kPoly[i][f], f = J_0, J_1, Y_0, Y_1.
    if (nu <= 1) return table_piece<b01::kDegree>(b01::kPoly[i][nu + 2 * y], x);
    // One flat index, so that one address is formed for every field.
    const tbl::piece* const first = &tbl::kPiece[0][0][0];
    return table_piece<tbl::kPieceDegree>(first[((nu - 2) * 2 + y) * tbl::kPieces + i], x);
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
