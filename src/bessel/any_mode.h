// SPDX-License-Identifier: MIT
// The methods whose bounds hold in every rounding mode and which raise no
// flag but inexact, so that the driver runs them in the caller's environment
// whatever its mode (fp/ziv.h): the leading power-series terms for tiny x
// (bessel/tiny_x.h), Hankel's expansion after the binary32 reduction for
// huge x (bessel/huge_x.h), and in between the per-order tables of small
// orders (bessel/per_order.h: orders 0-5 on [1/2, 32), next to every zero
// below 96 of orders 0-20).  False where none applies.
#pragma once

#include <cstdint>

#include "bessel/huge_x.h"
#include "bessel/methods.h"
#include "bessel/per_order.h"
#include "bessel/tiny_x.h"
#include "fp/bounded.h"

namespace besself::detail {

// An out-of-line method's answer through a local copy: out's address then
// never escapes, so that the driver keeps the enclosure of the inline
// methods (the per-order tables) in registers.
inline bool by_copy(method<double> m, std::uint32_t nu, double x, bounded<double>& out) noexcept {
  bounded<double> t;
  const bool ok = m(nu, x, t);
  out = t;
  return ok;
}

inline bool j_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  if (x <= kTinyMaxX) return j_tiny(nu, x, out);
  if (x >= kHugeMinX) return hankel_huge(nu, x, false, out);
  if (nu >= kAsymptoticMinOrder) return by_copy(j_large_any_mode, nu, x, out);
  return j_per_order(nu, x, out);
}

inline bool y_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  if (x <= kTinyMaxX) return y_tiny(nu, x, out);
  if (x >= kHugeMinX) return hankel_huge(nu, x, true, out);
  if (nu >= kAsymptoticMinOrder) return by_copy(y_large_any_mode, nu, x, out);
  return y_per_order(nu, x, out);
}

}  // namespace besself::detail
