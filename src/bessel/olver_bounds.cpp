// SPDX-License-Identifier: MIT
// Olver's truncation bound of the uniform expansion, applied to a method's
// enclosure (the theorem and its constants: bessel/olver_bounds.h).
#include "bessel/olver_bounds.h"

namespace besself::detail::large_order {

double olver_total_error(double err, double x_abs, double scale, double t, double y, int K, double nd,
                         double apw) noexcept {
  const olver_remainder r = K == 3   ? olver_remainder_of<3>(nd, apw)
                            : K == 5 ? olver_remainder_of<5>(nd, apw)
                                     : olver_remainder_of<6>(nd, apw);
  return (err + scale * olver_weight(t, y) * r.env_rel + r.norm_rel * (x_abs + err)) * (1 + 0x1p-29);
}

}  // namespace besself::detail::large_order
