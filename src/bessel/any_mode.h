// The methods whose bounds hold in every rounding mode and which raise no
// flag but inexact, so that the driver runs them in the caller's environment
// whatever its mode (fp/ziv.h): the leading power-series terms for tiny x
// (bessel/tiny_x.h) and Hankel's expansion after the binary32 reduction for
// huge x (bessel/huge_x.h).  False where neither applies.
#pragma once

#include <cstdint>

#include "bessel/huge_x.h"
#include "bessel/tiny_x.h"
#include "fp/bounded.h"

namespace besself::detail {

inline bool j_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  if (x <= kTinyMaxX) return j_tiny(nu, x, out);
  return x >= kHugeMinX && hankel_huge(nu, x, false, out);
}

inline bool y_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  if (x <= kTinyMaxX) return y_tiny(nu, x, out);
  return x >= kHugeMinX && hankel_huge(nu, x, true, out);
}

}  // namespace besself::detail
